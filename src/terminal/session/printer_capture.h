// Printer capture: the characters the capture file gets also go, one at a time and
// unbuffered, to LPT1 or LPT2. What the two are is set in dorvterm.ports: a device
// path, or "|COMMAND" for a spooler that reads them on its standard input. A byte the
// printer does not take ends printer capture.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/pc/ports_file.h"
#include "terminal/common/dialog_windows.h"
#include "terminal/common/output_file.h"

namespace dorv {

class PrinterCapture {
 public:
  PrinterCapture(const PortsConfig& ports, DialogWindows& windows) : ports_(ports), windows_(windows) {}

  // Callers call it only while printerCaptureOn().
  void printByte(uint8_t byte);
  // A run of characters in one write.
  void printBytes(std::span<const uint8_t> bytes);

  void openPrinterCapture();
  void closePrinterCapture();
  void togglePrinterCapture();

  bool printerCaptureOn() const { return on_; }
  // 1 = LPT1, 2 = LPT2, 0 = none chosen.
  int printerPort() const { return port_; }
  void setPrinterPort(int port) { port_ = port; }
  // The chosen line ("LPT1"), and with what dorvterm.ports makes of it ("LPT1: /dev/lp0"),
  // as the error boxes name them.
  std::string printerLine() const;
  std::string printerName() const;

 private:
  const PortsConfig& ports_;
  DialogWindows& windows_;
  OutputFile device_;
  bool on_ = false;
  int port_ = 0;
};

}  // namespace dorv
