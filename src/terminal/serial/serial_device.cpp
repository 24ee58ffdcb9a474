/*
 * Drives a tty in raw mode through a non-blocking descriptor, so waiting is done in poll or short
 * clock sleeps. receive sleeps on the device and on an eventfd, which interruptReceive writes to
 * end that sleep. Sends wait for CTS and then for buffer room against one deadline. receive sets
 * lost_ and a successful open clears it; in between, receive leaves the device unread.
 */
#include "terminal/serial/serial_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dorv {

namespace {

constexpr int64_t ctsPollMillis = 10;

}  // namespace

void applyFraming(uint8_t lineControl, termios& t) {
  // Indexed by bits 0-1. For example 1Bh gives index 3 (CS8), one stop bit, and parity on with bit
  // 4 set, so PARODD stays clear: 8 data bits, even parity.
  static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD);
  t.c_cflag |= sizes[lineControl & 0x03];
  if (lineControl & 0x04) t.c_cflag |= CSTOPB;
  if (lineControl & 0x08) {
    t.c_cflag |= PARENB;
    if (!(lineControl & 0x10)) t.c_cflag |= PARODD;
  }
}

uint8_t framingOf(const termios& t) {
  uint8_t lc = 0;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      lc = 0;
      break;
    case CS6:
      lc = 1;
      break;
    case CS7:
      lc = 2;
      break;
    default:
      lc = 3;
      break;
  }
  if (t.c_cflag & CSTOPB) lc |= 0x04;
  if (t.c_cflag & PARENB) {
    lc |= 0x08;
    if (!(t.c_cflag & PARODD)) lc |= 0x10;
  }
  return lc;
}

speed_t termiosSpeed(uint16_t speed) {
  switch (speed) {
    case 300:
      return B300;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    default:
      return 0;
  }
}

// Knows more rates than termiosSpeed, as readState reports whatever the device is set to. 57600 is
// the highest standard rate that fits 16 bits.
uint16_t speedOf(speed_t speed) {
  switch (speed) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    default: return 0;
  }
}

SerialDevice::~SerialDevice() {
  close();
  if (wake_ >= 0) ::close(wake_);
}

bool SerialDevice::open(uint16_t speed, uint8_t lineControl, std::string& reason) {
  // An open descriptor is kept, so changing the settings does not close the device under a call.
  if (fd_ < 0) {
    // O_NONBLOCK also keeps open from waiting for carrier; O_NOCTTY keeps the device from becoming
    // the controlling terminal.
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      reason = path_ + ": " + std::strerror(errno);
      return false;
    }
  }
  if (wake_ < 0) wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Unix98 pseudo-terminal slaves have the majors 136 to 143.
  struct stat device {};
  pseudoTerminal_ = ::fstat(fd_, &device) == 0 && S_ISCHR(device.st_mode) && major(device.st_rdev) >= 136 &&
                    major(device.st_rdev) <= 143;
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) {
    reason = path_ + ": not a serial line (" + std::strerror(errno) + ")";
    close();
    return false;
  }
  ::cfmakeraw(&t);
  // CLOCAL makes the tty ignore carrier changes; carrier reads DCD itself.
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL | CRTSCTS);  // DTR stays up on close
  // XON and XOFF must arrive as plain bytes, because the driver does that flow control.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  applyFraming(lineControl, t);
  speed_t s = termiosSpeed(speed);
  // Zero is B0, which asks the tty to hang up, so it must not reach cfsetospeed.
  if (s == 0) s = B9600;
  ::cfsetispeed(&t, s);
  ::cfsetospeed(&t, s);
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    reason = path_ + ": cannot set the line (" + std::strerror(errno) + ")";
    close();
    return false;
  }
  int raise = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIS, &raise);  // devices without modem lines refuse; that is fine
  // Cleared only once the settings are in force; a failed reopen leaves the device lost.
  lost_.store(false, std::memory_order_release);
  return true;
}

// wake_ stays open for the next open; the destructor closes it.
void SerialDevice::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

size_t SerialDevice::receive(uint8_t* buffer, size_t capacity, int timeoutMillis) {
  if (fd_ < 0) return 0;
  pollfd p[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
  // With no room, or the device gone, there is nothing to read: wait for the wake.
  const bool readable = capacity > 0 && !lost();
  // When only the wake is polled, p[0].revents keeps its initial 0 and the read below is skipped.
  int r = readable ? ::poll(p, 2, timeoutMillis) : ::poll(p + 1, 1, timeoutMillis);
  if (r <= 0) return 0;
  if (p[1].revents & POLLIN) {
    uint64_t v;
    // One read resets the eventfd's count however many wakes were written; the next fails with
    // EAGAIN and ends the loop.
    while (::read(wake_, &v, sizeof v) > 0) {
    }
  }
  if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    ssize_t n = ::read(fd_, buffer, capacity);
    if (n > 0) return static_cast<size_t>(n);
    const int error = n < 0 ? errno : 0;
    if (comesBack_ && (n == 0 || error == EIO || error == ENODEV || error == ENXIO)) {
      lost_.store(true, std::memory_order_release);
      return 0;
    }
    // A pty whose other side is gone reports hang-up for ever; do not spin on it.
    if (n == 0 || (error != EAGAIN && error != EINTR)) ::poll(p + 1, 1, 100);
  }
  return 0;
}

void SerialDevice::interruptReceive() {
  if (wake_ < 0) return;
  uint64_t one = 1;
  ssize_t n = ::write(wake_, &one, sizeof one);
  (void)n;
}

bool SerialDevice::modemLines(int& bits) { return fd_ >= 0 && ::ioctl(fd_, TIOCMGET, &bits) == 0; }

SendResult SerialDevice::send(uint8_t byte, int64_t deadlineMillis) { return sendBlock(&byte, 1, deadlineMillis); }

// Waits for CTS, where the device reports it, then writes the run in as few writes as
// the transmitter allows (one, unless its buffer is full).
SendResult SerialDevice::sendBlock(const uint8_t* bytes, size_t n, int64_t deadlineMillis) {
  if (fd_ < 0) return SendResult::blocked;
  for (;;) {
    int bits = 0;
    // A device that cannot report its modem lines counts as clear to send.
    if (!modemLines(bits) || (bits & TIOCM_CTS)) break;
    int64_t left = deadlineMillis - clock_.nowMillis();
    if (left <= 0) return SendResult::blocked;
    clock_.sleepMillis(std::min(left, ctsPollMillis));
  }
  size_t done = 0;
  while (done < n) {
    // The write comes before the deadline check, so a deadline already reached, as sendGathered
    // passes after a stall, still gets one try if CTS is up.
    ssize_t w = ::write(fd_, bytes + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return SendResult::blocked;
    int64_t left = deadlineMillis - clock_.nowMillis();
    if (left <= 0) return SendResult::blocked;
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
  }
  return SendResult::sent;
}

bool SerialDevice::carrier() {
  if (fd_ < 0) return false;
  int bits = 0;
  if (!modemLines(bits)) return true;
  return (bits & TIOCM_CAR) != 0;
}

void SerialDevice::setBreak(bool on) {
  if (fd_ < 0) return;
  // Where the break cannot be switched, tcsendbreak sends one of its own length, which needs no
  // switching off.
  if (::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) != 0 && on) ::tcsendbreak(fd_, 0);
}

bool SerialDevice::readState(LineState& state) {
  termios t{};
  if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return false;
  state.speed = speedOf(::cfgetospeed(&t));
  state.lineControl = framingOf(t);
  return true;
}

}  // namespace dorv
