// What the dialing engine needs of the serial driver: the received bytes, read
// directly while a dial runs (the modem's answer is taken, the board's bytes after it
// are left in the ring), and the port's settings.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/config/config_record.h"

namespace dorv {

class ModemLine {
 public:
  virtual ~ModemLine() = default;
  virtual bool byteAvailable() = 0;
  // Only after byteAvailable returned true: the byte receiveByte would take, left in
  // the ring.
  virtual uint8_t peekByte() = 0;
  virtual uint8_t receiveByte() = 0;
  // Throws away what the ring holds now.
  virtual void discardReceived() = 0;
  // True when the driver took the settings.
  virtual bool openPort(int port, uint16_t speed, uint8_t lineControl) = 0;
  // The speed and framing the line really runs at, into the record.
  virtual void readBackLineSettings(ConfigRecord& config) = 0;
  virtual void resetOnlineClock() = 0;
  // The dialled entry's password, for a call whose far end asks for it while it is
  // being set up (an SSH login); it reaches neither the screen nor the log.
  virtual void setCallPassword(std::string_view) {}
};

// The terminal's SerialDriver as the engine's line.
template <class Driver>
class DriverModemLine final : public ModemLine {
 public:
  explicit DriverModemLine(Driver& driver) : driver_(driver) {}
  bool byteAvailable() override { return driver_.byteAvailable(); }
  uint8_t peekByte() override { return driver_.peekByte(); }
  uint8_t receiveByte() override { return driver_.receiveByte(); }
  void discardReceived() override { driver_.discardReceived(); }
  bool openPort(int port, uint16_t speed, uint8_t lineControl) override {
    return driver_.openPort(port, speed, lineControl);
  }
  void readBackLineSettings(ConfigRecord& config) override { driver_.readBackLineSettings(config); }
  void resetOnlineClock() override { driver_.resetOnlineClock(); }
  void setCallPassword(std::string_view password) override { driver_.setCallPassword(password); }

 private:
  Driver& driver_;
};

}  // namespace dorv
