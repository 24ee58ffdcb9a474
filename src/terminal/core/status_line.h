// Row 25, the terminal's status line: what F9/F10/Alt-Z do (or the running script, or
// the ASCII upload), the port and line settings, the chosen BBS screen database,
// Online/Offline and the online clock. It holds no state: callers redraw it from the
// current state whenever something it shows changes.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/console.h"
#include "shared/config/config_record.h"
#include "terminal/common/call_state.h"

namespace dorv {

inline constexpr int statusRow = 25;
inline constexpr uint8_t statusAttr = 0x70;      // black on grey
inline constexpr uint8_t statusLastCellAttr = 0xF0;
inline constexpr uint8_t terminalTextColor = 15;  // bright white on black afterwards

// What the status line shows, taken from the CallState, the configuration record, the
// script runner, the ASCII upload and the online clock.
struct StatusLineState {
  int comPort = 1;
  int baudRate = 1200;
  int parity = 0;  // 0 None, 1 Odd, 2 Even
  int dataBits = 8;
  int stopBits = 1;
  std::string_view bbsName;
  bool online = false;
  bool scriptRunning = false;
  std::string_view scriptName;
  bool asciiUploadRunning = false;
  int clockHours = 0;
  int clockMinutes = 0;
};

// The port, line settings, board and Online/Offline from the record and the terminal
// state; the script, the upload and the clock are the caller's to fill in.
StatusLineState statusLineStateOf(const ConfigRecord& record, const CallState& state);

// The texts of the fields, each starting at its column (1, 28, 58, 67, 75).
std::string statusKeysField(const StatusLineState& state);
std::string statusLineSettingsField(const StatusLineState& state);
std::string statusBbsField(std::string_view bbsName);
std::string statusOnlineField(bool online);
std::string statusClockField(int hours, int minutes);

// Redraws row 25, the clock included. Leaves the console window at rows 1-24, the
// colours bright white on black, and the cursor where it was.
void drawStatusLine(Console& console, const StatusLineState& state);
// Redraws columns 75-80 of row 25.
void drawClock(Console& console, int hours, int minutes);

}  // namespace dorv
