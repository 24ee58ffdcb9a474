#include "terminal/session/capture_file.h"

#include <span>

namespace dorv {

void CaptureFile::captureByte(uint8_t byte) {
  if (!file_.isOpen()) return;
  buffer_[fill_++] = byte;
  if (fill_ < captureBlockSize) return;
  const bool written = file_.write(std::span<const uint8_t>(buffer_.data(), captureBlockSize));
  fill_ = 0;
  if (!written) failedWrite();
}

void CaptureFile::openCaptureFile() {
  // Opened again while open (a reload): what was captured so far is kept.
  if (file_.isOpen()) closeCaptureFile();
  fill_ = 0;
  if (!file_.openOrCreateAtEnd(sessionFilePath(captureFileName_))) {
    captureError();
    return;
  }
  log_.writeLogLine("Capture file Opened");
}

void CaptureFile::closeCaptureFile() {
  if (!file_.isOpen()) {
    fill_ = 0;
    return;
  }
  bool written = fill_ == 0 || file_.write(std::span<const uint8_t>(buffer_.data(), fill_));
  written = file_.close() && written;
  fill_ = 0;
  log_.writeLogLine("Capture File Closed");
  // The last bytes of a session must not vanish without a word.
  if (!written) captureError();
}

void CaptureFile::failedWrite() {
  file_.close();
  log_.writeLogLine("Capture File Closed");
  captureError();
}

void CaptureFile::captureError() {
  windows_.hideCursor();
  windows_.openPopup(24, 10, 55, 18, "[ CAPTURE ERROR ]");
  windows_.writeAt(3, 3, " Error In Capture File !!!", TextRole::window);
  windows_.writeAt(3, 5, "    Turning Capture Off", TextRole::window);
  windows_.writeAt(3, 7, "      [ Press <ESC> ]", TextRole::window);
  captureOn_ = false;
  windows_.waitForEsc();
  windows_.restoreScreen();
  windows_.showCursor();
  log_.writeLogLine("Error In Capture file - Turning It Off");
}

void CaptureFile::toggleCapture() {
  const CursorSpot spot = windows_.cursor();
  captureOn_ = !captureOn_;
  windows_.openPopup(30, 11, 47, 17, "[ CAPTURE ]");
  windows_.hideCursor();
  windows_.writeAt(4, 3, "Capture File", TextRole::window);
  windows_.writeAt(8, 5, captureOn_ ? "On" : "Off", TextRole::select);
  if (captureOn_) {
    windows_.openPopup(20, 17, 60, 21, "[ CAPTURE FILE NAME ]");
    windows_.writeAt(3, 3, "File Name: ", TextRole::window);
    std::string name = captureFileName_;
    const bool confirmed = windows_.editLine(64, 26, name);
    if (name.empty()) name = defaultCaptureFileName;
    if (name.size() > 64) name.resize(64);
    captureFileName_ = name;
    windows_.restoreScreen();
    if (!confirmed) {
      captureOn_ = false;
      windows_.restoreScreen();
      windows_.showCursor();
      windows_.setCursor(spot);
      return;
    }
  } else {
    windows_.waitTicks(18);
  }
  windows_.showCursor();
  windows_.restoreScreen();
  if (captureOn_)
    openCaptureFile();
  else
    closeCaptureFile();
  windows_.setCursor(spot);
}

}  // namespace dorv
