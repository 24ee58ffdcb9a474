// What a serial port is on this machine: a serial device, the built-in modem, or a
// test's fake line. The driver owns the ring, flow control and translation; a line only
// moves bytes and reports its modem lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dorv {

// Speed and framing as the line really runs: the speed in bit/s and a line-control
// value laid out as the UART's line-control register (bits 0-1 word length - 5,
// bit 2 two stop bits, bit 3 parity on, bit 4 even parity).
struct LineState {
  uint16_t speed = 0;
  uint8_t lineControl = 0;
};

// How long a line may take nothing before what waits for it is given up: a byte to
// send, or the built-in modem's call to a far end that reads nothing.
inline constexpr int64_t blockedLineMillis = 10'000;

enum class SendResult {
  sent,     // the line took the byte
  blocked,  // CTS or the transmitter stayed blocked until the deadline
};

class Line {
 public:
  virtual ~Line() = default;

  // Sets the line up at speed (already one of the table's speeds) and framing. On
  // failure returns false and says why in reason. Called again while open to change
  // the settings; a call in progress stays up.
  virtual bool open(uint16_t speed, uint8_t lineControl, std::string& reason) = 0;
  // Stops using the line; DTR stays up, so a call is not hung up.
  virtual void close() = 0;

  // Receiving side, used by one context only (the driver's receiver). Waits at most
  // timeoutMillis (negative: until bytes come or interruptReceive is called) and
  // returns how many bytes it put in buffer, at most capacity. With capacity 0 it
  // takes nothing and waits for the time or interruptReceive, keeping the line's own
  // state going meanwhile (the built-in modem's guard times, commands and call).
  virtual size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) = 0;
  // Makes a waiting receive return soon, from any thread.
  virtual void interruptReceive() = 0;

  // Hands one byte to the line, waiting until deadlineMillis (on the driver's clock)
  // for CTS and the transmitter.
  virtual SendResult send(uint8_t byte, int64_t deadlineMillis) = 0;

  virtual bool carrier() = 0;
  virtual void setBreak(bool on) = 0;
  // The speed and framing the line runs at now; false when it cannot tell.
  virtual bool readState(LineState& state) = 0;

  // A run of bytes, for a program that has the line; the built-in modem sends it as
  // one Telnet write.
  virtual SendResult sendBlock(const uint8_t* bytes, size_t n, int64_t deadlineMillis) {
    for (size_t i = 0; i < n; ++i) {
      if (send(bytes[i], deadlineMillis) != SendResult::sent) return SendResult::blocked;
    }
    return SendResult::sent;
  }
  // What one turn of the terminal sent (a key's whole sequence, a cursor report, a
  // string up to its pause): handed over as one write, one segment over Telnet. Each
  // byte counts as typed: the built-in modem still looks for its escape in them.
  virtual SendResult sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) {
    return sendBlock(bytes, n, deadlineMillis);
  }
  // Before a program gets the line: a line that carries a protocol of its own asks the
  // far end for an unchanged 8-bit stream where it does not have one.
  virtual void requestBinary() {}
  // The password the next call may log on with (the dialled directory entry's); it goes
  // only to the far end's login, never to the screen. A line without logins drops it.
  virtual void setCallPassword(std::string_view) {}
  // The descriptor a program can be given as the line itself, or -1 when the line has
  // none (the built-in modem's data needs a bridge).
  virtual int programDescriptor() const { return -1; }
  // A device set to come back that went away (unplugged, its driver gone): true from
  // the read that found it gone until open succeeds again. Read from any thread.
  virtual bool lost() const { return false; }
  // What the line is on this machine, for what the user is told: a device's path.
  virtual std::string name() const { return {}; }
};

}  // namespace dorv
