// A throw-away SSH server on 127.0.0.1 for one test: its own host key, a user key that
// it accepts for the user running the test, and a forced command in place of the
// user's shell, all in a temporary directory; the machine's own keys and configuration
// are never touched. Needs Debian's openssh-server; ready() is false without it.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace dorv {

class LocalSshd {
 public:
  // forcedCommand runs for every session, with a pseudo-terminal.
  explicit LocalSshd(const std::string& forcedCommand) {
    if (!std::filesystem::exists("/usr/sbin/sshd") || ::geteuid() != 0) return;
    std::filesystem::create_directories("/run/sshd");
    if (!keygen("host_key") || !keygen("id_ed25519")) return;
    std::filesystem::copy_file(dir_.file("id_ed25519.pub"), dir_.file("authorized_keys"));
    port_ = freePort();
    std::ofstream(dir_.file("command.sh")) << forcedCommand << "\n";
    std::ofstream config(dir_.file("sshd_config"));
    config << "ListenAddress 127.0.0.1\nPort " << port_ << "\nHostKey " << dir_.file("host_key")
           << "\nAuthorizedKeysFile " << dir_.file("authorized_keys")
           << "\nPidFile none\nStrictModes no\nUsePAM no\nPermitRootLogin prohibit-password\n"
              "PasswordAuthentication no\nKbdInteractiveAuthentication no\nPrintMotd no\n"
              "ForceCommand /bin/sh " << dir_.file("command.sh") << "\n";
    config.close();
    const std::string log = dir_.file("sshd.log");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-E", log.c_str(), "-f", dir_.file("sshd_config").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200 && !accepting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ~LocalSshd() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LocalSshd(const LocalSshd&) = delete;
  LocalSshd& operator=(const LocalSshd&) = delete;

  bool ready() const { return pid_ > 0 && accepting(); }
  uint16_t port() const { return port_; }
  // The directory holding the user's key (id_ed25519), as an ssh directory.
  std::string userKeyDirectory() const { return dir_.path(); }
  // A known_hosts line for this server.
  std::string knownHostsLine() const {
    std::ifstream in(dir_.file("host_key.pub"));
    std::string type, key;
    in >> type >> key;
    return "[127.0.0.1]:" + std::to_string(port_) + " " + type + " " + key + "\n";
  }
  // A connected TCP socket, or -1.
  int connectSocket() const {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

 private:
  bool keygen(const std::string& name) {
    const std::string command = "ssh-keygen -q -t ed25519 -N '' -f " + dir_.file(name) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  static uint16_t freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }
  bool accepting() const {
    const int fd = connectSocket();
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  TempDir dir_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace dorv
