/*
 * Copies the bytes it is handed to a printer device or to a command's input, and shows the windows
 * that switch this on and off. Opening sets the flag that the print methods test. A failed write
 * shows one error box and closes the capture, so later bytes are dropped silently until it is
 * opened again.
 */
#include "terminal/session/printer_capture.h"

#include <string>

namespace dorv {

std::string PrinterCapture::printerLine() const { return port_ == 1 ? "LPT1" : "LPT2"; }

std::string PrinterCapture::printerName() const {
  const std::string& target = ports_.lpt[port_ == 1 ? 0 : 1];
  return printerLine() + ": " + (target.empty() ? std::string("(none)") : target);
}

void PrinterCapture::openPrinterCapture() {
  // Cleared first, so that a failed open leaves the capture off.
  on_ = false;
  const std::string& target = ports_.lpt[port_ == 1 ? 0 : 1];
  // With "|spool -x" the command is "spool -x"; a target without the bar goes to openDevice
  // unchanged.
  const bool opened =
      !target.empty() && target[0] == '|' ? device_.openPipeTo(target.substr(1)) : device_.openDevice(target);
  if (!opened) {
    windows_.showErrorBox("Error Opening Printer ! " + printerName());
    return;
  }
  on_ = true;
}

void PrinterCapture::printByte(uint8_t byte) {
  if (!on_) return;
  const uint8_t one[1] = {byte};
  if (device_.write(std::span<const uint8_t>(one, 1))) return;
  windows_.showErrorBox("Error In Printer ! Closing Capture ! " + printerLine());
  closePrinterCapture();
}

void PrinterCapture::printBytes(std::span<const uint8_t> bytes) {
  if (!on_ || bytes.empty()) return;
  if (device_.write(bytes)) return;
  windows_.showErrorBox("Error In Printer ! Closing Capture ! " + printerLine());
  closePrinterCapture();
}

void PrinterCapture::closePrinterCapture() {
  windows_.hideCursor();
  device_.close();
  on_ = false;
  windows_.showCursor();
}

void PrinterCapture::togglePrinterCapture() {
  if (on_) {
    windows_.openPopup(15, 11, 44, 15, "[ CLOSE PRINTER ]");
    windows_.writeAt(3, 3, "Closing Capture To Printer", TextRole::window);
    windows_.waitTicks(13);
    closePrinterCapture();
    windows_.restoreScreen();
    return;
  }
  windows_.openPopup(10, 10, 35, 14, "[ CAPTURE TO PRINTER ]");
  const int choice = windows_.menuSelectHorizontal(3, {"LPT1", "LPT2", "Quit"}, 1);
  // Quit is the third item: it stores 0, as does a result outside 1 and 2, and nothing is opened.
  port_ = choice == 1 || choice == 2 ? choice : 0;
  windows_.restoreScreen();
  if (port_ != 0) openPrinterCapture();
}

}  // namespace dorv
