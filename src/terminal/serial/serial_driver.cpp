#include "terminal/serial/serial_driver.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/pc/printable_text.h"

namespace dorv {

namespace {

constexpr std::array<uint16_t, 4> portBases{0x3F8, 0x2F8, 0x3E8, 0x2E8};
// A receiver that finds less room than a good read in the staging queue waits until
// the main loop has emptied half of it, so that it wakes once for many reads.
constexpr size_t stagingLowRoom = 4096;
constexpr size_t stagingWakeRoom = StagingQueue::capacity / 2;

void signalFd(int fd) {
  uint64_t one = 1;
  ssize_t n;
  do {
    n = ::write(fd, &one, sizeof one);
  } while (n < 0 && errno == EINTR);
}

void drainFd(int fd) {
  uint64_t value;
  while (::read(fd, &value, sizeof value) > 0) {
  }
}

// A reader about to sleep looks a little longer first: in a stream the next bytes are
// usually a few microseconds away, and a sleep and a wake cost far more.
template <class Ready>
bool spinFor(Ready ready, int turns = 2000) {
  for (int i = 0; i < turns; ++i) {
    if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  return false;
}

}  // namespace

uint16_t portBase(int port) {
  if (port < 1 || port > 4) return 0;
  return portBases[static_cast<size_t>(port - 1)];
}

SerialDriver::SerialDriver(Clock& clock, LineFactory lines, DriverNotices* notices)
    : clock_(clock), lineFactory_(std::move(lines)), notices_(notices), onlineClock_(clock) {
  for (size_t i = 0; i < 256; ++i) {
    incoming_[i].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
    outgoing_[i].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
  }
  mainWake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

SerialDriver::~SerialDriver() {
  closePort();
  lines_ = {};
  if (mainWake_ >= 0) ::close(mainWake_);
}

Line* SerialDriver::lineFor(int port) {
  if (port < 1 || port > 4) return nullptr;
  auto& slot = lines_[static_cast<size_t>(port - 1)];
  if (!slot && lineFactory_) slot = lineFactory_(port);
  return slot.get();
}

bool SerialDriver::openPort(int port, uint16_t speed, uint8_t lineControl) {
  closePort();
  openFailure_.clear();
  Line* line = lineFor(port);
  if (!line) {
    openFailure_ = "no such port: COM" + std::to_string(port);
    return false;
  }
  port_ = port;
  line_ = line;
  if (!line->open(portSpeed(speed), lineControl, openFailure_)) {
    openFailure_ = printableText(openFailure_);  // it may name a device path from dorvterm.ports
    return false;
  }
  open_ = true;
  openSpeed_ = portSpeed(speed);
  openLineControl_ = lineControl;
  lineAway_ = false;
  sendBlocked_ = false;
  droppedTold_ = false;
  startReceiver();
  return true;
}

LineChange SerialDriver::checkLine() {
  if (!open_ || (!lineAway_ && !line_->lost())) return LineChange::none;
  const int64_t now = clock_.nowMillis();
  if (!lineAway_) {
    lineAway_ = true;
    outLength_ = 0;
    stopReceiver();
    line_->close();
    lastReopenAt_ = now;
    return LineChange::lost;
  }
  if (now - lastReopenAt_ < reopenMillis) return LineChange::none;
  lastReopenAt_ = now;
  std::string reason;
  if (!line_->open(openSpeed_, openLineControl_, reason)) return LineChange::none;
  lineAway_ = false;
  sendBlocked_ = false;
  droppedTold_ = false;
  startReceiver();
  return LineChange::back;
}

void SerialDriver::closePort() {
  if (!open_) return;
  flushOutput();
  stopReceiver();
  line_->close();
  open_ = false;
  lineAway_ = false;
}

void SerialDriver::setPortBase(uint16_t base) {
  for (size_t i = 0; i < portBases.size(); ++i) {
    if (portBases[i] == base) {
      port_ = static_cast<int>(i + 1);
      line_ = lineFor(port_);
    }
  }
}

void SerialDriver::startReceiver() {
  if (receiving_) return;
  receiving_ = true;
  receiverLine_ = line_;
  receiver_ = std::thread([this, line = line_] {
    ::pthread_setname_np(::pthread_self(), "dorv-receiver");  // so top -H and /proc tell it apart
    receiverLoop(*line);
  });
}

void SerialDriver::stopReceiver() {
  if (!receiver_.joinable()) return;
  receiving_ = false;
  receiverLine_->interruptReceive();
  receiver_.join();
}

void SerialDriver::suspendReception() {
  flushOutput();
  stopReceiver();
}

void SerialDriver::resumeReception() {
  if (open_ && !lineAway_) startReceiver();
}

std::vector<uint8_t> SerialDriver::takeStaged() {
  std::vector<uint8_t> bytes;
  if (receiver_.joinable()) return bytes;
  for (std::span<const uint8_t> run; !(run = staged_.readable()).empty();) {
    bytes.insert(bytes.end(), run.begin(), run.end());
    staged_.consume(run.size());
  }
  return bytes;
}

void SerialDriver::receiverLoop(Line& line) {
  while (receiving_.load(std::memory_order_acquire)) {
    if (staged_.freeSpace() < stagingLowRoom) {
      // Nearly full: the bytes wait in the line until the main loop has taken half of
      // what is staged. Meanwhile the line keeps its own state going (the built-in
      // modem's guard times and commands, its call), whatever the ring holds.
      receiverWaiting_.store(true, std::memory_order_seq_cst);
      if (staged_.freeSpace() < stagingWakeRoom && receiving_) line.receive(nullptr, 0, 1000);
      receiverWaiting_.store(false, std::memory_order_relaxed);
      continue;
    }
    std::span<uint8_t> room = staged_.writable();
    size_t n = line.receive(room.data(), room.size(), -1);
    if (n == 0) continue;
    staged_.commit(n);
    notifyMain();
  }
}

template <typename Put>
void SerialDriver::filterReceived(const uint8_t* bytes, size_t n, Put&& put) {
  bool translate = translateIncoming_.load(std::memory_order_relaxed);
  bool xoffNow = xoff_.load(std::memory_order_relaxed);
  if (translate) {
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = incoming_[bytes[i]].load(std::memory_order_relaxed);
      if (b == xoff) {
        xoffNow = true;
      } else if (b == xon) {
        xoffNow = false;
      } else {
        xoffNow = false;
        put(&b, 1);
      }
    }
  } else {
    // Runs between flow-control bytes go in whole. (b & FDh) == 11h is XON or XOFF.
    size_t run = 0;
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = bytes[i];
      if ((b & 0xFD) != 0x11) continue;
      if (i > run) {
        put(bytes + run, i - run);
        xoffNow = false;
      }
      xoffNow = b == xoff;
      run = i + 1;
    }
    if (n > run) {
      put(bytes + run, n - run);
      xoffNow = false;
    }
  }
  xoff_.store(xoffNow, std::memory_order_release);
}

void SerialDriver::storeReceived(const uint8_t* bytes, size_t n) {
  ring_.beginStaging();
  filterReceived(bytes, n, [this](const uint8_t* run, size_t length) { ring_.stage(run, length); });
  ring_.publish();
}

// With the ring empty, the bytes it would take from the staging queue and hand on at
// once go straight to out: no more than the ring has room for, in the same order and
// through the same translation and flow control.
size_t SerialDriver::passStaged(uint8_t* out, size_t max) {
  max = std::min(max, ring_.freeSpace());
  size_t moved = 0, passed = 0;
  while (moved < max) {
    std::span<const uint8_t> run = staged_.readable();
    if (run.empty()) break;
    const size_t n = std::min(run.size(), max - moved);
    filterReceived(run.data(), n, [&](const uint8_t* bytes, size_t length) {
      std::memcpy(out + passed, bytes, length);
      passed += length;
    });
    staged_.consume(n);
    moved += n;
  }
  stagedTaken(moved);
  return passed;
}

void SerialDriver::notifyMain() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (mainWaiting_.load(std::memory_order_relaxed) && mainWaiting_.exchange(false)) {
    signalFd(mainWake_);
  }
}

void SerialDriver::wakeReceiver() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (receiverWaiting_.load(std::memory_order_relaxed) && receiverWaiting_.exchange(false)) {
    receiverLine_->interruptReceive();
  }
}

void SerialDriver::refill() {
  size_t moved = 0;
  for (;;) {
    size_t room = ring_.freeSpace();
    std::span<const uint8_t> run = staged_.readable();
    if (room == 0 || run.empty()) break;
    size_t n = std::min(room, run.size());
    storeReceived(run.data(), n);
    staged_.consume(n);
    moved += n;
  }
  stagedTaken(moved);
}

void SerialDriver::stagedTaken(size_t moved) {
  // The receiver waiting for room is woken when the room grows past half the queue,
  // not for every run taken. While it waits only this side changes the room, so the
  // crossing is always seen.
  if (moved == 0) return;
  size_t free = staged_.freeSpace();
  if (free >= stagingWakeRoom && free - moved < stagingWakeRoom) wakeReceiver();
}

void SerialDriver::resetRing() {
  ring_.clear();
  xoff_.store(false, std::memory_order_release);
}

bool SerialDriver::byteAvailable() {
  if (!ring_.byteAvailable()) refill();
  return ring_.byteAvailable();
}

uint8_t SerialDriver::receiveByte() { return ring_.take(); }

size_t SerialDriver::receiveBytes(uint8_t* out, size_t max) {
  // What the ring holds comes first; only an empty ring passes staged bytes on.
  size_t n = ring_.take(out, max);
  // A pass that gives nothing to out took only flow-control bytes, or found none.
  while (n < max && !ring_.byteAvailable()) {
    const size_t passed = passStaged(out + n, max - n);
    if (passed == 0 && staged_.count() == 0) break;
    n += passed;
  }
  return n;
}

void SerialDriver::discardReceived() {
  ring_.clear();
}

bool SerialDriver::armWake() {
  flushOutput();  // nothing sits unsent while the main loop sleeps
  mainWaiting_.store(true, std::memory_order_seq_cst);
  // The receiver may have gone to sleep on a full queue just as this side emptied it.
  if (receiverWaiting_.load(std::memory_order_seq_cst) && receiverWaiting_.exchange(false)) {
    receiverLine_->interruptReceive();
  }
  if (received()) {
    mainWaiting_.store(false, std::memory_order_relaxed);
    return false;
  }
  return true;
}

void SerialDriver::disarmWake() {
  mainWaiting_.store(false, std::memory_order_relaxed);
  drainFd(mainWake_);
}

void SerialDriver::waitForEvent(int64_t millis) {
  if (millis <= 0) return;
  if (!open_) {
    clock_.sleepMillis(std::min<int64_t>(millis, tickMillis));
    return;
  }
  mainWaiting_.store(true, std::memory_order_seq_cst);
  clock_.waitReadable(mainWake_, millis);
  disarmWake();
}

bool SerialDriver::waitForByte(int timeoutMillis) {
  flushOutput();
  int64_t deadline = clock_.nowMillis() + timeoutMillis;
  for (;;) {
    if (byteAvailable()) return true;
    int64_t left = deadline - clock_.nowMillis();
    if (left <= 0) return false;
    if (!open_) {
      waitForEvent(left);
      continue;
    }
    if (spinFor([this] { return received(); })) continue;
    if (!armWake()) continue;
    clock_.waitReadable(mainWake_, left);
    disarmWake();
  }
}

void SerialDriver::sendGathered() {
  const size_t n = std::exchange(outLength_, 0);
  // A device that went away takes nothing; the user has been told it is gone.
  if (!open_ || lineAway_ || line_->lost()) return;
  // After a stall the line gets no new 10-second waits until it takes a write again,
  // so a dead line costs one wait, not one a key.
  int64_t deadline = clock_.nowMillis() + (sendBlocked_ ? 0 : sendTimeoutMillis);
  refill();
  while (xoffReceived()) {
    if (!line_->carrier()) break;
    int64_t left = deadline - clock_.nowMillis();
    if (left <= 0) break;
    // Carrier is looked at again at least once a second.
    mainWaiting_.store(true, std::memory_order_seq_cst);
    if (xoffReceived()) clock_.waitReadable(mainWake_, std::min<int64_t>(left, 1000));
    disarmWake();
    refill();
  }
  bool sent = false;
  if (!xoffReceived() || !line_->carrier()) {
    sent = line_->sendTyped(outBuffer_.data(), n, deadline) == SendResult::sent;
  }
  if (sent) {
    sendBlocked_ = false;
    droppedTold_ = false;
    return;
  }
  if (!sendBlocked_) {
    if (notices_) notices_->sendTimedOut();
  } else if (!droppedTold_) {
    droppedTold_ = true;
    if (notices_) notices_->typedBytesDropped();
  }
  sendBlocked_ = true;
}

bool SerialDriver::carrierPresent() {
  if (!line_) line_ = lineFor(port_);
  return line_ && line_->carrier();
}

bool SerialDriver::readBackLineSettings(LineSettings& settings) {
  Line* line = line_ ? line_ : lineFor(port_);
  LineState state;
  if (!line || !line->readState(state)) return false;
  applyLineControl(state.lineControl, state.speed, settings);
  return true;
}

void SerialDriver::setCallPassword(std::string_view password) {
  Line* line = line_ ? line_ : lineFor(port_);
  if (line) line->setCallPassword(password);
}

void SerialDriver::sendBreak() {
  flushOutput();
  if (notices_) notices_->breakStarted();
  Line* line = line_ ? line_ : lineFor(port_);
  if (line) line->setBreak(true);
  clock_.waitTicks(breakTicks);
  if (line) line->setBreak(false);
  if (notices_) notices_->breakEnded();
}

}  // namespace dorv
