// A clock the test moves on by hand, readable from the receiver's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

#include "platform/pc/clock.h"

namespace dorv {

class SteppedClock final : public Clock {
 public:
  int64_t nowMillis() const override { return now_.load(); }
  void sleepMillis(int64_t millis) override {
    if (millis > 0) now_ += millis;
  }
  std::tm localTime() const override { return {}; }
  void advance(int64_t millis) { now_ += millis; }

 private:
  std::atomic<int64_t> now_{0};
};

}  // namespace dorv
