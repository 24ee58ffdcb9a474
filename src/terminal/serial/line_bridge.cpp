#include "terminal/serial/line_bridge.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace dorv {

LineBridge::LineBridge(SerialDriver& driver) : driver_(driver) {
  // A test's inline line has no receiving of its own to hand over.
  if (!driver.portOpen() || !driver.line() || driver.line()->receivesInline()) return;
  line_ = driver.line();
  driver_.suspendReception();
  // Bytes already read from the line but not yet in the ring go to the program first;
  // a device with such bytes is bridged like the modem until the program ends.
  held_ = driver_.takeStaged();
  int direct = line_->programDescriptor();
  if (direct >= 0 && held_.empty()) {
    programFd_ = direct;
    return;
  }
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  ours_ = pair[0];
  theirs_ = pair[1];
  programFd_ = theirs_;
  stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  running_ = true;
  fromLine_ = std::thread([this] { lineToProgram(); });
  toLine_ = std::thread([this] { programToLine(); });
}

LineBridge::~LineBridge() {
  if (running_) {
    running_ = false;
    uint64_t one = 1;
    ssize_t n = ::write(stop_, &one, sizeof one);
    (void)n;
    line_->interruptReceive();
    ::shutdown(ours_, SHUT_RDWR);  // a write to a program that stopped reading ends
    fromLine_.join();
    toLine_.join();
  }
  if (ours_ >= 0) ::close(ours_);
  if (theirs_ >= 0) ::close(theirs_);
  if (stop_ >= 0) ::close(stop_);
  if (line_) driver_.resumeReception();
}

bool LineBridge::toProgram(const uint8_t* bytes, size_t n) {
  size_t done = 0;
  while (done < n && running_) {
    ssize_t w = ::send(ours_, bytes + done, n - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

void LineBridge::lineToProgram() {
  if (!toProgram(held_.data(), held_.size())) return;
  std::array<uint8_t, 16384> buffer;
  while (running_) {
    size_t n = line_->receive(buffer.data(), buffer.size(), -1);
    if (!toProgram(buffer.data(), n)) return;
  }
}

void LineBridge::programToLine() {
  std::array<uint8_t, 16384> buffer;
  while (running_) {
    pollfd p[2] = {{ours_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (p[1].revents) return;
    ssize_t n = ::recv(ours_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return;  // the program closed its end
    int64_t deadline = driver_.clock().nowMillis() + SerialDriver::sendTimeoutMillis;
    line_->sendBlock(buffer.data(), static_cast<size_t>(n), deadline);
  }
}

}  // namespace dorv
