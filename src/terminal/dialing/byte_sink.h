// Where bytes for the line go: the serial driver's sendByte, which applies the outgoing
// translation and flow control. A test hands in a recorder.
#pragma once

#include <cstdint>

namespace dorv {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void sendByte(uint8_t byte) = 0;
};

}  // namespace dorv
