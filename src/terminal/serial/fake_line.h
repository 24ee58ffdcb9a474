// A line for tests: the test scripts what the far end sends and when (on the test's
// clock), sets carrier and CTS, and reads what was sent. Bytes are taken in by the
// driver as they fall due, without a receiver thread, so tests on a VirtualClock are
// exact.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/clock.h"
#include "terminal/serial/line.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {

class FakeLine final : public Line {
 public:
  explicit FakeLine(Clock& clock) : clock_(clock) {}

  // A driver factory whose every port is this line (the test keeps ownership).
  static LineFactory factory(FakeLine& line);

  // What the far end sends: due now, or at the given time on the clock.
  void deliver(std::string_view bytes) { deliverAt(clock_.nowMillis(), bytes); }
  void deliverAt(int64_t millis, std::string_view bytes);
  // Called with every byte the line takes, so a test can play the far end.
  void setOnSend(std::function<void(uint8_t)> onSend) { onSend_ = std::move(onSend); }
  // Plays a modem: whenever what was sent comes to end with trigger, reply arrives
  // afterMillis later (for example "ATDT5551234\r" -> "\r\nCONNECT 2400\r\n").
  void respond(std::string trigger, std::string reply, int64_t afterMillis = 0) {
    responses_.push_back({std::move(trigger), std::move(reply), afterMillis});
  }

  void setCarrier(bool on) { carrier_ = on; }
  void setClearToSend(bool on) { clearToSend_ = on; }
  // The next opens fail with this reason (empty: they succeed).
  void setOpenFailure(std::string reason) { openFailure_ = std::move(reason); }

  const std::string& sent() const { return sent_; }
  // The password the last setCallPassword handed over for the next call's login.
  const std::string& callPassword() const { return callPassword_; }
  // What the driver handed over in each of its writes, in order.
  const std::vector<std::string>& writes() const { return writes_; }
  std::string takeSent() { return std::exchange(sent_, {}); }
  bool isOpen() const { return open_; }
  int openCount() const { return opens_; }
  const LineState& state() const { return state_; }
  void setState(LineState state) { state_ = state; }
  bool breakOn() const { return breakOn_; }
  // Clock times at which the break went on and off, in order.
  const std::vector<int64_t>& breakTimes() const { return breakTimes_; }
  size_t pending() const { return pending_.size(); }

  bool open(uint16_t speed, uint8_t lineControl, std::string& reason) override;
  void close() override { open_ = false; }
  size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) override;
  void interruptReceive() override {}
  bool receivesInline() const override { return true; }
  SendResult send(uint8_t byte, int64_t deadlineMillis) override;
  SendResult sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) override;
  bool carrier() override { return carrier_; }
  void setCallPassword(std::string_view password) override { callPassword_ = password; }
  void setBreak(bool on) override;
  bool readState(LineState& state) override {
    state = state_;
    return true;
  }

 private:
  struct Arrival {
    int64_t at;
    uint8_t byte;
  };
  struct Response {
    std::string trigger;
    std::string reply;
    int64_t afterMillis;
  };

  Clock& clock_;
  std::deque<Arrival> pending_;
  std::function<void(uint8_t)> onSend_;
  std::vector<Response> responses_;
  std::string sent_;
  std::string callPassword_;
  std::vector<std::string> writes_;
  std::string openFailure_;
  LineState state_;
  std::vector<int64_t> breakTimes_;
  bool carrier_ = false;
  bool clearToSend_ = true;
  bool open_ = false;
  bool breakOn_ = false;
  int opens_ = 0;
};

}  // namespace dorv
