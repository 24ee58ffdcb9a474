// A serial device through termios: raw, the speed and framing of the line-control
// value, DTR and RTS raised, CTS waited for and DCD read where the device reports its
// modem lines (a device without them has CTS and carrier always present). One set to
// come back reports itself lost when a read finds the device gone (end of file, EIO,
// ENODEV, ENXIO) and reads nothing more until it is opened again.
#pragma once

#include <termios.h>

#include <atomic>
#include <string>

#include "platform/pc/clock.h"
#include "terminal/serial/line.h"

namespace dorv {

// The termios framing of a line-control value, and back.
void applyFraming(uint8_t lineControl, termios& settings);
uint8_t framingOf(const termios& settings);
// termios speed constants for the port's speeds; 0 for a speed it has none for.
speed_t termiosSpeed(uint16_t speed);
// bit/s of a termios speed; 0 for one that is not a plain 16-bit rate.
uint16_t speedOf(speed_t speed);

class SerialDevice final : public Line {
 public:
  SerialDevice(Clock& clock, std::string path, bool comesBack = false)
      : clock_(clock), path_(std::move(path)), comesBack_(comesBack) {}
  ~SerialDevice() override;

  bool open(uint16_t speed, uint8_t lineControl, std::string& reason) override;
  void close() override;
  size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) override;
  void interruptReceive() override;
  SendResult send(uint8_t byte, int64_t deadlineMillis) override;
  SendResult sendBlock(const uint8_t* bytes, size_t n, int64_t deadlineMillis) override;
  bool carrier() override;
  void setBreak(bool on) override;
  bool readState(LineState& state) override;
  // The device itself, except a pseudo-terminal: a program that flushes its terminal as
  // it ends (lrzsz does) would there throw away what the far end has not read yet, its
  // closing bytes, so it gets a bridge like the built-in modem's.
  int programDescriptor() const override { return pseudoTerminal_ ? -1 : fd_; }
  bool lost() const override { return lost_.load(std::memory_order_acquire); }
  std::string name() const override { return path_; }

 private:
  // The modem-status bits, or false when the device has no modem lines.
  bool modemLines(int& bits);

  Clock& clock_;
  std::string path_;
  int fd_ = -1;
  int wake_ = -1;
  bool pseudoTerminal_ = false;
  const bool comesBack_;
  std::atomic<bool> lost_{false};
};

}  // namespace dorv
