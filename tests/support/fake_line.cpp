/*
 * Plays the far end of a serial line and keeps two threads in step: the test's, which delivers
 * bytes and moves the clock, and the driver's receiver. Bytes wait in pending_ by due time;
 * receive takes those already due and records in reader_ where its thread stands. settle blocks
 * its caller until that state shows that nothing more can be taken now. mutex_ guards the queue,
 * the reader state and the interrupt flag.
 */
#include "support/fake_line.h"

#include <algorithm>
#include <chrono>

namespace dorv {

namespace {

// Lets the test own the fake while the driver owns a line.
class FakeLineProxy final : public Line {
 public:
  explicit FakeLineProxy(FakeLine& line) : line_(line) {}
  bool open(uint16_t speed, uint8_t lineControl, std::string& reason) override {
    return line_.open(speed, lineControl, reason);
  }
  void close() override { line_.close(); }
  size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) override {
    return line_.receive(buffer, capacity, timeoutMillis);
  }
  void interruptReceive() override { line_.interruptReceive(); }
  SendResult send(uint8_t byte, int64_t deadlineMillis) override { return line_.send(byte, deadlineMillis); }
  SendResult sendBlock(const uint8_t* bytes, size_t n, int64_t deadlineMillis) override {
    return line_.sendBlock(bytes, n, deadlineMillis);
  }
  SendResult sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) override {
    return line_.sendTyped(bytes, n, deadlineMillis);
  }
  bool carrier() override { return line_.carrier(); }
  void setBreak(bool on) override { line_.setBreak(on); }
  bool readState(LineState& state) override { return line_.readState(state); }
  void setCallPassword(std::string_view password) override { line_.setCallPassword(password); }

 private:
  FakeLine& line_;
};

}  // namespace

FakeLine::FakeLine(VirtualClock& clock) : clock_(clock) {
  clock_.addListener(this, [this] { settle(); });
}

// The clock's listener holds this, so it has to go before the object does.
FakeLine::~FakeLine() { clock_.removeListener(this); }

LineFactory FakeLine::factory(FakeLine& line) {
  return [&line](int) { return std::make_unique<FakeLineProxy>(line); };
}

size_t FakeLine::pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void FakeLine::deliverAt(int64_t millis, std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    // Kept in time order; bytes given for the same time keep their order.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), millis,
                               [](int64_t t, const Arrival& a) { return t < a.at; });
    std::vector<Arrival> add;
    for (char c : bytes) add.push_back({millis, static_cast<uint8_t>(c)});
    pending_.insert(at, add.begin(), add.end());
  }
  // Called after the lock is released, because settle takes the same non-recursive mutex.
  if (millis <= clock_.nowMillis()) settle();
}

// Must not run on the receiver's own thread between reads: coming and busy end when that thread
// reads again, so it would wait for itself.
void FakeLine::settle() {
  std::unique_lock lock(mutex_);
  // The receiver's wait depends on the clock, which does not signal changed_, so it is woken here
  // to look again.
  changed_.notify_all();
  changed_.wait(lock, [this] {
    return !open_ || reader_ == Reader::none || reader_ == Reader::waitingForRoom ||
           (reader_ == Reader::waiting && !dueLocked());
  });
}

bool FakeLine::open(uint16_t speed, uint8_t lineControl, std::string& reason) {
  if (!openFailure_.empty()) {
    reason = openFailure_;
    return false;
  }
  std::lock_guard lock(mutex_);
  state_ = {speed, lineControl};
  open_ = true;
  // The driver starts its receiver once the line is open.
  reader_ = Reader::coming;
  ++opens_;
  return true;
}

void FakeLine::close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  reader_ = Reader::none;
  changed_.notify_all();
}

size_t FakeLine::receive(uint8_t* buffer, size_t capacity, int timeoutMillis) {
  std::unique_lock lock(mutex_);
  if (capacity == 0) {
    // The driver has no room: the bytes wait here until it says it has.
    reader_ = Reader::waitingForRoom;
    changed_.notify_all();
    if (timeoutMillis < 0) {
      changed_.wait(lock, [this] { return interrupted_; });
    } else {
      changed_.wait_for(lock, std::chrono::milliseconds(timeoutMillis), [this] { return interrupted_; });
    }
    interrupted_ = false;
    reader_ = Reader::none;  // it may be stopping; it says so by reading again
    changed_.notify_all();
    return 0;
  }
  reader_ = Reader::waiting;
  changed_.notify_all();
  // Zero polls; with any other timeout the wait ends on a due byte or an interrupt, not on elapsed
  // time.
  if (timeoutMillis != 0) changed_.wait(lock, [this] { return interrupted_ || dueLocked(); });
  // An interrupt wins over due bytes, which stay queued for the next call.
  if (interrupted_) {
    interrupted_ = false;
    reader_ = Reader::none;
    changed_.notify_all();
    return 0;
  }
  size_t n = 0;
  while (n < capacity && dueLocked()) {
    buffer[n++] = pending_.front().byte;
    pending_.pop_front();
  }
  // With 5 bytes due and room for 3, calls return 3, then 2; busy holds settle until a third call
  // finds nothing due.
  if (n != 0) reader_ = Reader::busy;
  return n;
}

void FakeLine::interruptReceive() {
  std::lock_guard lock(mutex_);
  interrupted_ = true;
  changed_.notify_all();
}

SendResult FakeLine::send(uint8_t byte, int64_t deadlineMillis) {
  if (!clearToSend_) {
    int64_t wait = deadlineMillis - clock_.nowMillis();
    if (wait > 0) clock_.sleepMillis(wait);
    // Clear to send is looked at again just once, at the deadline; a blocked byte is not recorded
    // and triggers no reply.
    if (!clearToSend_) return SendResult::blocked;
  }
  sent_.push_back(static_cast<char>(byte));
  for (const Response& r : responses_) {
    // The match is on all of sent_, so a trigger can span several calls, but not a takeSent
    // between them.
    if (!r.trigger.empty() && sent_.ends_with(r.trigger)) deliverAt(clock_.nowMillis() + r.afterMillis, r.reply);
  }
  if (onSend_) onSend_(byte);
  return SendResult::sent;
}

SendResult FakeLine::sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) {
  // Logged before sending, so a write that ends up blocked is listed too.
  writes_.emplace_back(reinterpret_cast<const char*>(bytes), n);
  return sendBlock(bytes, n, deadlineMillis);
}

void FakeLine::setBreak(bool on) {
  breakOn_ = on;
  breakTimes_.push_back(clock_.nowMillis());
}

}  // namespace dorv
