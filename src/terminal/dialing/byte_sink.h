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

// Hands every byte to a driver's own sendByte (the terminal's SerialDriver).
template <class Driver>
class DriverByteSink final : public ByteSink {
 public:
  explicit DriverByteSink(Driver& driver) : driver_(driver) {}
  void sendByte(uint8_t byte) override { driver_.sendByte(byte); }

 private:
  Driver& driver_;
};

}  // namespace dorv
