// The automatic ZMODEM download over the built-in modem, timed: the demo board's sz
// sends a 20 MB file, dorvterm's Zmodem slot runs rz on the line it lends through its
// bridge. Beside it, in the same run, sz and rz joined directly by a socket pair send
// the same file. Prints both rates (the fastest of three runs each), their ratio and the
// CPU seconds of those runs (every process of a run: for the terminal's the board, sz,
// dorvterm and rz together, the call's set-up included).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "demo_board_process.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t fileBytes = 20u << 20;

std::string awkwardBytes(std::size_t size) {
  std::mt19937 random(23);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    const uint32_t r = static_cast<uint32_t>(random());
    if (r % 8 < 2) {
      bytes += '\xFF';
    } else if (r % 8 == 2) {
      bytes += "\r";
      bytes += '\0';
    } else {
      bytes += static_cast<char>(r >> 8);
    }
  }
  bytes.resize(size);
  return bytes;
}

double childrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

pid_t spawn(int fd, const std::string& directory, std::vector<std::string> command) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (auto& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

struct Run {
  double seconds = 0;
  double cpu = 0;
  bool ok = false;
};

Run direct(const dorv::TempDir& area) {
  dorv::TempDir into;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
  const double cpu0 = childrenCpuSeconds();
  const auto start = Clock::now();
  pid_t sender = spawn(pair[0], area.path(), {"sz", "AWKWARD.BIN"});
  pid_t receiver = spawn(pair[1], into.path(), {"rz"});
  ::close(pair[0]);
  ::close(pair[1]);
  int s1 = 0, s2 = 0;
  ::waitpid(sender, &s1, 0);
  ::waitpid(receiver, &s2, 0);
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpu = childrenCpuSeconds() - cpu0;
  run.ok = WIFEXITED(s2) && WEXITSTATUS(s2) == 0 && into.readText("AWKWARD.BIN") == area.readText("AWKWARD.BIN");
  return run;
}

bool logHas(const dorv::TempDir& dir, const std::string& text) {
  return dir.readText("Dorvane.Log").find(text) != std::string::npos;
}

Run throughTerminal(const dorv::TempDir& area) {
  dorv::TempDir dir;
  dorv::ConfigRecord config = dorv::ConfigRecord::defaults();
  config.protocols[3] = {"Zmodem", "env", "sz", "rz", "**^XB00"};
  config.soundsOn = false;
  config.logOn = true;
  if (dorv::writeConfigFile(config, dir.path()) != 0) return {};
  Run run;
  const double cpu0 = childrenCpuSeconds();
  {
    dorv::test::DemoBoardProcess board({"--files", area.path()});
    dir.write("dorvterm.ports", "COM1 = modem\nDIAL 555-1234 = 127.0.0.1:" + std::to_string(board.port()) + "\n");
    dorv::test::PtyOptions options;
    options.workingDirectory = dir.path();
    options.timeout = 10000ms;
    dorv::test::PtySession pty({DORVTERM}, options);
    if (!pty.waitForText("Offline 00:00")) return {};
    pty.send("ATDT555-1234\r");
    if (!pty.waitForText("Command (M = menu):")) return {};
    const auto start = Clock::now();
    pty.send("d");
    if (!pty.waitUntil([&] { return logHas(dir, "Returning From Transfer With Errorlevel: "); }, 300000ms)) return {};
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.ok = logHas(dir, "Returning From Transfer With Errorlevel: 0") &&
             dir.readText("AWKWARD.BIN") == area.readText("AWKWARD.BIN");
    pty.send("\x1bx");
    pty.waitForText("[ E X I T ]");
    pty.send("\r");
    pty.waitForExit(5000ms);
  }
  run.cpu = childrenCpuSeconds() - cpu0;
  return run;
}

}  // namespace

int main() {
  dorv::TempDir area;
  area.write("AWKWARD.BIN", awkwardBytes(fileBytes));
  // The machine may be busy with other work: each way runs three times, in turn, and
  // the fastest run of each counts.
  Run joined, terminal;
  for (int round = 0; round < 3; ++round) {
    const Run a = direct(area);
    const Run b = throughTerminal(area);
    if (a.ok && (!joined.ok || a.seconds < joined.seconds)) joined = a;
    if (b.ok && (!terminal.ok || b.seconds < terminal.seconds)) terminal = b;
  }
  const double mb = static_cast<double>(fileBytes) / 1e6;
  std::printf("ZMODEM, %.1f MB of random bytes rich in FFh and CR NUL, lrzsz on both ends\n", mb);
  std::printf("  sz and rz on a socket pair:          %7.2f s  %7.1f MB/s  CPU %.2f s  %s\n", joined.seconds,
              mb / joined.seconds, joined.cpu, joined.ok ? "identical" : "FAILED");
  std::printf("  automatic download, built-in modem:  %7.2f s  %7.1f MB/s  CPU %.2f s  %s\n", terminal.seconds,
              mb / terminal.seconds, terminal.cpu, terminal.ok ? "identical" : "FAILED");
  const double ratio = joined.seconds / terminal.seconds;
  std::printf("  terminal rate / direct rate: %.2f (at least 0.80 wanted)\n", ratio);
  return joined.ok && terminal.ok && ratio >= 0.8 ? 0 : 1;
}
