// The ASCII upload: a local file sent to the board byte for byte as if typed, one byte
// in each idle pass of the main loop, so incoming data always goes first and a board
// that echoes gets the next byte only after its echo was taken. Esc stops it; other
// keys typed meanwhile are dropped. An upload begun during a call ends when the carrier
// goes ("Aborted" in the log), so that the rest of the file never reaches the modem's
// command mode; one begun without a call (text for the modem itself) goes on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/keyboard.h"
#include "platform/pc/speaker.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/log_writer.h"
#include "terminal/transfer/carrier_sense.h"

namespace dorv {

class AsciiUpload {
 public:
  AsciiUpload(WindowLibrary& windows, ByteSink& line, CarrierSense& carrier, LogWriter& log, Speaker& speaker,
              const ConfigRecord& config)
      : windows_(windows), line_(line), carrier_(carrier), log_(log), speaker_(speaker), config_(config) {}
  ~AsciiUpload();
  AsciiUpload(const AsciiUpload&) = delete;
  AsciiUpload& operator=(const AsciiUpload&) = delete;

  // A running upload is stopped first. The status line changes whenever active()
  // does: the caller redraws it after each call that may have changed it.
  void startAsciiUpload(const std::string& fileName);
  // One idle pass: the next byte, then one waiting key.
  void asciiUploadStep();
  void stopAsciiUpload();
  bool active() const { return active_; }

 private:
  // Reads nextByte_; false at the end of the file or on a read error (error_ set).
  bool readNext();

  WindowLibrary& windows_;
  ByteSink& line_;
  CarrierSense& carrier_;
  LogWriter& log_;
  Speaker& speaker_;
  const ConfigRecord& config_;
  int fd_ = -1;
  bool active_ = false;
  bool readError_ = false;
  bool overCall_ = false;  // the carrier was there when it began
  uint8_t nextByte_ = 0;
  std::array<uint8_t, 4096> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t at_ = 0;
};

}  // namespace dorv
