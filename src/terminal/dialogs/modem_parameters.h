// "[ CONFIGURE MODEM ]": the line settings of the live configuration record changed
// while the terminal runs and put on the port at once. The dialog edits a copy; the
// live record takes it only when the port accepts the new settings. The file is never
// written.
#pragma once

#include <cstdint>

#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/common/log_writer.h"

namespace dorv {

// The port the dialog reprograms: the serial driver's openPort, true when the port was
// opened with these settings.
class LinePort {
 public:
  virtual ~LinePort() = default;
  virtual bool openPort(int port, int speed, uint8_t lineControl) = 0;
};

enum class ModemParametersResult {
  accepted,  // the port runs with the new settings, which the live record now holds
  refused,   // the port was put back with the live record's settings, which are unchanged
};

// Runs the dialog and reprograms the port; on a refusal it writes "Illegal Modem Setup"
// to the log, when one is given, and shows "[ I L L E G A L ]" until a key. The caller
// writes "Changing Modem Configuration" before and redraws the status line afterwards.
// The cursor is back where it was, and shown.
ModemParametersResult runModemParameters(WindowLibrary& windows, ConfigRecord& live, LinePort& port,
                                         LogWriter* log = nullptr);

// The window of refused line settings: the port is put back with the settings of live
// while it shows, and it closes on any key.
void showIllegalModemSetup(WindowLibrary& windows, const ConfigRecord& live, LinePort& port);

}  // namespace dorv
