/*
 * Gathers bytes in a fixed block and appends the block to a file when it fills, optionally with a
 * time stamp before each line. Single bytes and stamped runs go through put, while unstamped runs
 * are copied in bulk by captureBytes; both paths share buffer_ and fill_. Bytes offered while the
 * file is closed are dropped, so openCaptureFile has to succeed first.
 */
#include "terminal/session/capture_file.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "terminal/session/session_file_dialogs.h"
#include "terminal/session/time_stamp.h"

namespace dorv {
namespace {

constexpr SessionFileTexts captureTexts{
    .toggleTitle = "[ CAPTURE ]",
    .labelColumn = 4,
    .label = "Capture File",
    .nameTitle = "[ CAPTURE FILE NAME ]",
    .defaultName = defaultCaptureFileName,
    .errorTitle = "[ CAPTURE ERROR ]",
    .errorLine = " Error In Capture File !!!",
    .turningOff = "    Turning Capture Off",
};

}  // namespace

void CaptureFile::captureByte(uint8_t byte) {
  if (stampClock_) [[unlikely]]
    stampLine(byte);
  put(byte);
}

// The stamp is written when a line's first byte arrives, not at the LF before it, so a capture
// ending in LF has no stamp after it. For "a", LF, "b", one stamp goes before "a" and one before
// "b".
void CaptureFile::stampLine(uint8_t byte) {
  if (lineStart_) {
    lineStart_ = false;
    for (char c : captureTimeStamp(stampClock_->localTimeMillis())) put(static_cast<uint8_t>(c));
  }
  if (byte == '\n') lineStart_ = true;
}

void CaptureFile::put(uint8_t byte) {
  if (!file_.isOpen()) return;
  buffer_[fill_++] = byte;
  if (fill_ < captureBlockSize) return;
  const bool written = file_.write(std::span<const uint8_t>(buffer_.data(), captureBlockSize));
  fill_ = 0;
  if (!written) failedWrite();
}

void CaptureFile::captureBytes(const uint8_t* bytes, std::size_t count) {
  if (stampClock_) {
    for (std::size_t i = 0; i < count; ++i) captureByte(bytes[i]);
    return;
  }
  // fill_ is below captureBlockSize between calls, so take is at least 1. With 4990 bytes held and
  // 30 arriving, 10 complete the block and 20 start the next.
  while (count > 0 && file_.isOpen()) {
    const std::size_t take = std::min(count, captureBlockSize - fill_);
    std::memcpy(buffer_.data() + fill_, bytes, take);
    fill_ += take;
    bytes += take;
    count -= take;
    if (fill_ < captureBlockSize) return;
    const bool written = file_.write(std::span<const uint8_t>(buffer_.data(), captureBlockSize));
    fill_ = 0;
    if (!written) failedWrite();
  }
}

void CaptureFile::openCaptureFile() {
  // Opened again while open (a reload): what was captured so far is kept.
  if (file_.isOpen()) closeCaptureFile();
  fill_ = 0;
  lineStart_ = true;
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
  // close() stands first so that a failed write cannot skip it.
  written = file_.close() && written;
  fill_ = 0;
  log_.writeLogLine("Capture File Closed");
  // The last bytes of a session must not vanish without a word.
  if (!written) captureError();
}

// Closes the file directly, since closeCaptureFile could report the same failure a second time.
void CaptureFile::failedWrite() {
  file_.close();
  log_.writeLogLine("Capture File Closed");
  captureError();
}

void CaptureFile::captureError() {
  showSessionFileError(windows_, captureOn_, captureTexts);
  log_.writeLogLine("Error In Capture file - Turning It Off");
}

void CaptureFile::toggleCapture() {
  const CursorSpot spot = windows_.cursor();
  if (askSessionFileToggle(windows_, captureOn_, captureFileName_, captureTexts)) {
    if (captureOn_)
      openCaptureFile();
    else
      closeCaptureFile();
  }
  windows_.setCursor(spot);
}

}  // namespace dorv
