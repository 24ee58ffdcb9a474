// A line that keeps every byte it was handed, in order.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/common/byte_sink.h"

namespace dorv {

class RecordingLine final : public ByteSink {
 public:
  void sendByte(uint8_t byte) override { bytes.push_back(static_cast<char>(byte)); }
  std::string bytes;
};

}  // namespace dorv
