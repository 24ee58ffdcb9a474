// The line as the modem sees it: each byte with the clock's time when it was sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "terminal/common/byte_sink.h"

namespace dorv {

struct TimedLine final : ByteSink {
  explicit TimedLine(const Clock& c) : clock(c) {}
  const Clock& clock;
  std::string bytes;
  std::vector<int64_t> sentAt;
  void sendByte(uint8_t byte) override {
    bytes.push_back(static_cast<char>(byte));
    sentAt.push_back(clock.nowMillis());
  }
};

}  // namespace dorv
