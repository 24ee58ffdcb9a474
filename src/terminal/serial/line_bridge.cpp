#include "terminal/serial/line_bridge.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace dorv {

LineBridge::LineBridge(SerialDriver& driver, std::vector<uint8_t> first) : driver_(driver), held_(std::move(first)) {
  if (!driver.portOpen() || !driver.line()) return;
  line_ = driver.line();
  driver_.suspendReception();
  // The ring's bytes came after the terminal's; the staged ones, read from the line but
  // not yet in the ring, after those; then what is still in the line.
  std::array<uint8_t, 4096> ring;
  for (size_t n; (n = driver_.receiveBytes(ring.data(), ring.size())) != 0;) held_.insert(held_.end(), ring.data(), ring.data() + n);
  const std::vector<uint8_t> staged = driver_.takeStaged();
  held_.insert(held_.end(), staged.begin(), staged.end());
  line_->requestBinary();
  int direct = line_->programDescriptor();
  if (direct >= 0 && held_.empty()) {
    // The program reads and writes as on any terminal: waiting, not failing with EAGAIN.
    directFlags_ = ::fcntl(direct, F_GETFL);
    if (directFlags_ >= 0 && (directFlags_ & O_NONBLOCK)) ::fcntl(direct, F_SETFL, directFlags_ & ~O_NONBLOCK);
    programFd_ = direct_ = direct;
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
    // What the program wrote last goes to the line before its end of the pair goes.
    uint64_t one = 1;
    ssize_t n = ::write(stop_, &one, sizeof one);
    (void)n;
    toLine_.join();
    running_ = false;
    line_->interruptReceive();
    ::shutdown(ours_, SHUT_RDWR);  // a write to a program that stopped reading ends
    fromLine_.join();
  }
  if (ours_ >= 0) ::close(ours_);
  if (theirs_ >= 0) ::close(theirs_);
  if (stop_ >= 0) ::close(stop_);
  // A device the program had itself: what it left in the input is its protocol's tail.
  if (direct_ >= 0) {
    ::tcflush(direct_, TCIFLUSH);
    if (directFlags_ >= 0) ::fcntl(direct_, F_SETFL, directFlags_);
  }
  if (line_) driver_.resumeReception();
}

std::optional<uint64_t> LineBridge::toProgramCount() const {
  if (direct_ < 0) return toProgramCount_.load(std::memory_order_relaxed);
  serial_icounter_struct counts{};
  if (::ioctl(direct_, TIOCGICOUNT, &counts) != 0) return std::nullopt;
  return static_cast<uint64_t>(static_cast<unsigned>(counts.rx));
}

bool LineBridge::toProgram(const uint8_t* bytes, size_t n) {
  size_t done = 0;
  while (done < n && running_) {
    ssize_t w = ::send(ours_, bytes + done, n - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
    toProgramCount_.fetch_add(static_cast<uint64_t>(w), std::memory_order_relaxed);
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
  for (;;) {
    pollfd p[2] = {{ours_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
    // The program has ended: its last bytes (a protocol's closing frames) still go out.
    const bool ending = p[1].revents != 0;
    ssize_t n = ::recv(ours_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && !ending) continue;
    if (n <= 0) return;  // the program closed its end, or nothing is left
    int64_t deadline = driver_.clock().nowMillis() + SerialDriver::sendTimeoutMillis;
    line_->sendBlock(buffer.data(), static_cast<size_t>(n), deadline);
  }
}

}  // namespace dorv
