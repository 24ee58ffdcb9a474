// A serial device for tests: a pseudo-terminal pair whose slave stands behind a link
// the program opens by name, as /dev/serial/by-id names a USB adapter. The test plays
// the far end on the master. goAway closes the pair and removes the link, as pulling
// the adapter out does; comeBack makes a new pair behind the same link.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dorv::test {

class PtyDevice {
 public:
  explicit PtyDevice(std::filesystem::path link) : link_(std::move(link)) { comeBack(); }
  ~PtyDevice() { goAway(); }
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  std::string path() const { return link_.string(); }
  bool present() const { return master_ >= 0; }

  void goAway() {
    if (master_ < 0) return;
    ::close(master_);
    ::close(slave_);
    master_ = slave_ = -1;
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
  }
  void comeBack() {
    goAway();
    char name[256];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
    // A program the test starts must not hold the pair open after goAway.
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    std::filesystem::create_symlink(name, link_);
  }

  // The far end sends.
  void write(std::string_view bytes) const {
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) throw std::runtime_error("cannot write to the pseudo-terminal");
      done += static_cast<std::size_t>(n);
    }
  }
  // What reached the far end: reads until it holds n bytes or nothing comes for timeout.
  std::string read(std::size_t n, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const {
    std::string got;
    while (got.size() < n) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) break;
      char buffer[256];
      ssize_t r = ::read(master_, buffer, sizeof buffer);
      if (r <= 0) break;
      got.append(buffer, static_cast<std::size_t>(r));
    }
    return got;
  }
  // The line's settings as the program left them (the slave side).
  termios modes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

 private:
  std::filesystem::path link_;
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace dorv::test
