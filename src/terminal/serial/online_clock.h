// How long the call has been up: real elapsed time from the monotonic clock.
#pragma once

#include <cstdint>

#include "platform/pc/clock.h"

namespace dorv {

class OnlineClock {
 public:
  explicit OnlineClock(const Clock& clock) : clock_(clock), start_(clock.nowMillis()) {}

  void reset() { start_ = clock_.nowMillis(); }
  // Hours are not limited.
  int hours() const { return static_cast<int>(elapsed() / 3'600'000); }
  int minutes() const { return static_cast<int>(elapsed() / 60'000 % 60); }

 private:
  int64_t elapsed() const {
    int64_t e = clock_.nowMillis() - start_;
    return e < 0 ? 0 : e;
  }

  const Clock& clock_;
  int64_t start_;
};

}  // namespace dorv
