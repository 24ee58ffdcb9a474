// The capture file: every character the terminal shows from the line, as raw bytes, in
// arrival order. Bytes gather in a 5000-byte buffer and go to the file a block at a
// time; the rest goes at close. With time stamps on, each line starts with the local
// time it began, to the millisecond.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "terminal/common/dialog_windows.h"
#include "terminal/common/log_writer.h"
#include "terminal/common/output_file.h"

namespace dorv {

inline constexpr std::size_t captureBlockSize = 5000;
inline constexpr std::string_view defaultCaptureFileName = "Dorvane.CAP";

class CaptureFile {
 public:
  // captureOn and captureFileName are the configuration record's fields.
  CaptureFile(bool& captureOn, std::string& captureFileName, LogWriter& log, DialogWindows& windows)
      : captureOn_(captureOn), captureFileName_(captureFileName), log_(log), windows_(windows) {}

  // Callers call it only while captureOn is true.
  void captureByte(uint8_t byte);
  // A run of received characters none of which ends a line, as captureByte would take
  // them one by one.
  void captureBytes(const uint8_t* bytes, std::size_t count);
  // Time stamps from the clock before each line; null: none.
  void setTimeStamps(const Clock* clock) { stampClock_ = clock; }
  bool timeStamps() const { return stampClock_ != nullptr; }

  void openCaptureFile();
  void closeCaptureFile();
  void toggleCapture();

  bool isOpen() const { return file_.isOpen(); }
  // Position of the next free byte, 1 = empty.
  std::size_t captureFill() const { return fill_ + 1; }
  // The block itself, a start-up buffer that the shell's swap writes out and reads back.
  std::span<uint8_t> block() { return buffer_; }

 private:
  void put(uint8_t byte);
  void stampLine(uint8_t byte);
  void captureError();
  void failedWrite();

  bool& captureOn_;
  std::string& captureFileName_;
  LogWriter& log_;
  DialogWindows& windows_;
  OutputFile file_;
  std::array<uint8_t, captureBlockSize> buffer_{};
  std::size_t fill_ = 0;  // bytes held
  const Clock* stampClock_ = nullptr;
  bool lineStart_ = true;  // the next byte starts a line
};

}  // namespace dorv
