// Gives the line to an external program (a transfer protocol) as its standard input
// and output. A serial device is handed over as it is (a pseudo-terminal is bridged,
// see SerialDevice::programDescriptor); the built-in modem's data goes
// through a socket pair, with the modem doing the Telnet escaping (and asking for
// binary mode both ways where it is not in force). While the bridge stands, the line's
// data goes to the program, not to the receive ring; the port stays open throughout.
// Bytes read from the line before the bridge stood (the terminal's, then the ring's)
// reach the program before anything newer: a device with such bytes is bridged like
// the modem. What the program leaves unread when it ends is dropped, not shown.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "terminal/serial/serial_driver.h"

namespace dorv {

class LineBridge {
 public:
  // first: bytes the terminal took from the driver and did not pass on, oldest first.
  explicit LineBridge(SerialDriver& driver, std::vector<uint8_t> first = {});
  ~LineBridge();
  LineBridge(const LineBridge&) = delete;
  LineBridge& operator=(const LineBridge&) = delete;

  // The descriptor to give the program as standard input and output; -1 when the port
  // is not open.
  int programFd() const { return programFd_; }
  // A count that grows with every byte from the line for the program: those passed on
  // (the held ones included), or, for a device the program has itself, what the
  // device's driver counts as received; nothing when that driver keeps no count.
  std::optional<uint64_t> toProgramCount() const;

 private:
  bool toProgram(const uint8_t* bytes, size_t n);
  void lineToProgram();
  void programToLine();

  SerialDriver& driver_;
  Line* line_ = nullptr;
  int programFd_ = -1;
  int ours_ = -1;     // our end of the socket pair
  int theirs_ = -1;   // the program's end
  int stop_ = -1;
  int direct_ = -1;            // the device handed over as it is
  int directFlags_ = -1;       // its file status flags before
  std::vector<uint8_t> held_;  // read from the line before the bridge stood
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> toProgramCount_{0};
  std::thread fromLine_;
  std::thread toLine_;
};

}  // namespace dorv
