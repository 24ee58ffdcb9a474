// Where bytes for the line go: the serial driver's sendByte, which applies the outgoing
// translation and gathers them; flush hands what was gathered to the line (before a
// pause, and at the end of a string). A test hands in a recorder.
#pragma once

#include <cstdint>

namespace dorv {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void sendByte(uint8_t byte) = 0;
  virtual void flush() {}
};

// Hands every byte to a driver's own sendByte (the terminal's SerialDriver).
template <class Driver>
class DriverByteSink final : public ByteSink {
 public:
  explicit DriverByteSink(Driver& driver) : driver_(driver) {}
  void sendByte(uint8_t byte) override { driver_.sendByte(byte); }
  void flush() override { driver_.flushOutput(); }

 private:
  Driver& driver_;
};

}  // namespace dorv
