// The demo board as a child process on a free port of 127.0.0.1, stopped (SIGTERM, then
// reaped) when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace dorv::test {

// The constructor returns only once the board has printed its address, so port() can be dialled at
// once; if no port turns up within ten seconds it throws with the output read so far.
class DemoBoardProcess {
 public:
  explicit DemoBoardProcess(std::vector<std::string> options = {}) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    // Port 0 lets the system pick a free one, so tests can run side by side.
    std::vector<std::string> args = {DEMOBBS, "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      // Waits in slices of 100 ms so that the deadline is checked even while the board is silent.
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      auto at = text.find("127.0.0.1:");
      // The line must be complete, or a port split over two reads, "54" and then "321", would be
      // taken as 54.
      if (at != std::string::npos && text.find('\n', at) != std::string::npos)
        port_ = std::stoi(text.substr(at + 10));
    }
    ::close(out[0]);
    if (port_ == 0) throw std::runtime_error("the demo board did not start: " + text);
  }
  ~DemoBoardProcess() {
    // For kill, -1 would mean every process that may be signalled.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  // A copy would stop and reap the same child twice.
  DemoBoardProcess(const DemoBoardProcess&) = delete;
  DemoBoardProcess& operator=(const DemoBoardProcess&) = delete;

  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace dorv::test
