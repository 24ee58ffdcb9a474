/*
 * Simulates a serial line in memory, timed by the test's clock. Bytes from the far end wait in
 * pending_, sorted by due time, until receive hands them over. send records each accepted byte in
 * sent_ and queues any scripted reply through deliverAt, so a reply comes back by the same path as
 * delivered bytes.
 */
#include "terminal/serial/fake_line.h"

#include <algorithm>

namespace dorv {

namespace {

// Lets the test own the fake while the driver owns a line.
class FakeLineProxy final : public Line {
 public:
  // Holds just a reference, so the FakeLine has to outlive every line the factory made.
  explicit FakeLineProxy(FakeLine& line) : line_(line) {}
  bool open(uint16_t speed, uint8_t lineControl, std::string& reason) override {
    return line_.open(speed, lineControl, reason);
  }
  void close() override { line_.close(); }
  size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) override {
    return line_.receive(buffer, capacity, timeoutMillis);
  }
  void interruptReceive() override { line_.interruptReceive(); }
  bool receivesInline() const override { return line_.receivesInline(); }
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

LineFactory FakeLine::factory(FakeLine& line) {
  // The port number is ignored, and all proxies share the state of one FakeLine.
  return [&line](int) { return std::make_unique<FakeLineProxy>(line); };
}

void FakeLine::deliverAt(int64_t millis, std::string_view bytes) {
  // Kept in time order; bytes given for the same time keep their order.
  auto at = std::upper_bound(pending_.begin(), pending_.end(), millis,
                             [](int64_t t, const Arrival& a) { return t < a.at; });
  // Gathered first and inserted as one block, which keeps the bytes in order. With arrivals at 10,
  // 20 and 30, new bytes for 20 go in just before 30.
  std::vector<Arrival> add;
  for (char c : bytes) add.push_back({millis, static_cast<uint8_t>(c)});
  pending_.insert(at, add.begin(), add.end());
}

bool FakeLine::open(uint16_t speed, uint8_t lineControl, std::string& reason) {
  // The reason stays set, so opens keep failing until it is emptied; opens_ counts successful ones
  // only.
  if (!openFailure_.empty()) {
    reason = openFailure_;
    return false;
  }
  state_ = {speed, lineControl};
  open_ = true;
  ++opens_;
  return true;
}

size_t FakeLine::receive(uint8_t* buffer, size_t capacity, int /*timeoutMillis*/) {
  int64_t now = clock_.nowMillis();
  size_t n = 0;
  // Looking at the front alone is enough because pending_ is sorted. The timeout is not used: with
  // nothing due, 0 comes back at once.
  while (n < capacity && !pending_.empty() && pending_.front().at <= now) {
    buffer[n++] = pending_.front().byte;
    pending_.pop_front();
  }
  return n;
}

SendResult FakeLine::send(uint8_t byte, int64_t deadlineMillis) {
  if (!clearToSend_) {
    int64_t wait = deadlineMillis - clock_.nowMillis();
    if (wait > 0) clock_.sleepMillis(wait);
    // Looked at again because clear-to-send may have changed during the sleep. A blocked byte is
    // not recorded and triggers no reply.
    if (!clearToSend_) return SendResult::blocked;
  }
  sent_.push_back(static_cast<char>(byte));
  for (const Response& r : responses_) {
    // An empty trigger would match after every byte, so it is skipped. The match is against sent_,
    // so after takeSent a trigger has to be sent again in full.
    if (!r.trigger.empty() && sent_.ends_with(r.trigger)) deliverAt(clock_.nowMillis() + r.afterMillis, r.reply);
  }
  // Called after the loop, so the callback can add responses without disturbing the iteration.
  if (onSend_) onSend_(byte);
  return SendResult::sent;
}

SendResult FakeLine::sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) {
  // Recorded before sending, so a write that ends up blocked is listed too.
  writes_.emplace_back(reinterpret_cast<const char*>(bytes), n);
  return sendBlock(bytes, n, deadlineMillis);
}

void FakeLine::setBreak(bool on) {
  breakOn_ = on;
  breakTimes_.push_back(clock_.nowMillis());
}

}  // namespace dorv
