// Gives the line to an external program (a transfer protocol) as its standard input
// and output. A serial device is handed over as it is; the built-in modem's data goes
// through a socket pair, with the modem doing the Telnet escaping. While the bridge
// stands, the line's data goes to the program, not to the receive ring; the port stays
// open throughout.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "terminal/serial/serial_driver.h"

namespace dorv {

class LineBridge {
 public:
  explicit LineBridge(SerialDriver& driver);
  ~LineBridge();
  LineBridge(const LineBridge&) = delete;
  LineBridge& operator=(const LineBridge&) = delete;

  // The descriptor to give the program as standard input and output; -1 when the port
  // is not open (or is a test's FakeLine).
  int programFd() const { return programFd_; }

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
  std::vector<uint8_t> held_;  // read from the line before the bridge stood
  std::atomic<bool> running_{false};
  std::thread fromLine_;
  std::thread toLine_;
};

}  // namespace dorv
