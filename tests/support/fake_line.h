// A line for tests: the test scripts what the far end sends and when (on the test's
// virtual clock), sets carrier and CTS, and reads what was sent. The driver's own
// receiver reads it as it reads any line. Bytes that fall due (delivered at the present
// time, or whose time the clock reaches) wake the waiting receiver, and the thread that made them due
// goes on only once the receiver has taken them and come back for more, so tests on a
// VirtualClock stay exact.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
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
  explicit FakeLine(VirtualClock& clock);
  ~FakeLine() override;
  FakeLine(const FakeLine&) = delete;
  FakeLine& operator=(const FakeLine&) = delete;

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
  // Bytes scripted and not yet taken by the receiver.
  size_t pending() const;

  bool open(uint16_t speed, uint8_t lineControl, std::string& reason) override;
  void close() override;
  size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) override;
  void interruptReceive() override;
  SendResult send(uint8_t byte, int64_t deadlineMillis) override;
  SendResult sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) override;
  // The driver's own calls find what was due already taken.
  bool carrier() override {
    settle();
    return carrier_;
  }
  void setCallPassword(std::string_view password) override { callPassword_ = password; }
  void setBreak(bool on) override;
  bool readState(LineState& state) override {
    settle();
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
  // Where the thread that reads the line is. After an interrupted wait it may have
  // ended (the driver stopping its receiver): nothing is waited for until it reads
  // again.
  enum class Reader { none, coming, waiting, busy, waitingForRoom };

  bool dueLocked() const { return !pending_.empty() && pending_.front().at <= clock_.nowMillis(); }
  // Returns once the reader has taken every byte due and waits again, or cannot take
  // them now (no reader, or one waiting for room in the driver).
  void settle();

  VirtualClock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Arrival> pending_;
  Reader reader_ = Reader::none;
  bool interrupted_ = false;

  std::function<void(uint8_t)> onSend_;
  std::vector<Response> responses_;
  std::string sent_;
  std::string callPassword_;
  std::vector<std::string> writes_;
  std::string openFailure_;
  LineState state_;
  std::vector<int64_t> breakTimes_;
  std::atomic<bool> carrier_{false};
  std::atomic<bool> clearToSend_{true};
  std::atomic<bool> open_{false};
  bool breakOn_ = false;
  int opens_ = 0;
};

}  // namespace dorv
