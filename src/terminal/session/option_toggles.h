// The six on/off options of the running terminal. Each toggle inverts its flag, shows
// the new state for about a second and logs it. Doorway and local echo live in the
// call's state; the other four in the in-memory configuration record, which the
// terminal never writes back. (The exit question is the main loop's: exit_dialog.h.)
#pragma once

#include <string_view>

#include "shared/config/config_record.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/common/call_state.h"
#include "terminal/common/dialog_windows.h"
#include "terminal/common/log_writer.h"

namespace dorv {

inline constexpr int toggleNoticeTicks = 18;

// Where a toggle shows itself and what it logs.
struct ToggleLayout {
  int x1, y1, x2, y2;
  std::string_view title;
  std::string_view label;
  int labelX, labelY;
  int stateX, stateY;
  std::string_view logOn;
  std::string_view logOff;
};

namespace toggle_layouts {
inline constexpr ToggleLayout doorway{30, 11, 51, 17, "[ DOORWAY ]", "Doorway is now ", 4, 3, 11, 5,
                                      "Doorway Turned On", "Doorway Turned Off"};
inline constexpr ToggleLayout localEcho{30, 11, 46, 17, "[ ECHO ]", "Local Echo", 4, 3, 8, 5,
                                        "Local Echo Turned On", "Local Echo Turned Off"};
inline constexpr ToggleLayout autoTransfer{29, 11, 47, 17, "[ AUTO TRANSFER ]", "Auto Transfer", 4, 3, 8, 5,
                                           "Auto Transfer Turned On", "Auto Transfer Turned Off"};
inline constexpr ToggleLayout suppressColor{30, 11, 50, 17, "[ COLOR ]", "Suppress Color", 4, 3, 10, 5,
                                            "Suppress Color Turned On", "Suppress Color Turned Off"};
inline constexpr ToggleLayout sound{35, 9, 54, 15, "[ SOUND ]", "Terminal Sound", 4, 3, 8, 5,
                                    "Sound Turned On", "Sound Turned Off"};
inline constexpr ToggleLayout autoBaudChange{30, 11, 55, 17, "[ AUTOBAUD CHANGE ]", " AutoBaud Change", 5, 3, 12, 5,
                                             "Auto Baud Change Turned On", "Auto Baud Change Turned Off"};
// Not one of the record's options: the port's time stamps on the screen (Alt-R).
inline constexpr ToggleLayout screenTimeStamps{28, 11, 52, 17, "[ TIME STAMPS ]", "Screen Time Stamps", 4, 3, 11, 5,
                                               "Screen Time Stamps Turned On", "Screen Time Stamps Turned Off"};
}  // namespace toggle_layouts

class OptionToggles {
 public:
  OptionToggles(CallState& state, ConfigRecord& config, DialogWindows& windows, LogWriter& log,
                ScreenWriter& writer)
      : state_(state), config_(config), windows_(windows), log_(log), writer_(writer) {}

  void toggleDoorway();
  void toggleLocalEcho();
  void toggleAutoTransfer();
  // Also tells the screen writer, which then ignores colour changes.
  void toggleSuppressColor();
  void toggleSound();
  void toggleAutoBaudChange();
  // The time stamps before received lines on the screen; the flag is the receive
  // chain's, which its caller hands on.
  void toggleScreenTimeStamps(bool& on) { toggle(on, toggle_layouts::screenTimeStamps); }

 private:
  void toggle(bool& flag, const ToggleLayout& layout);

  CallState& state_;
  ConfigRecord& config_;
  DialogWindows& windows_;
  LogWriter& log_;
  ScreenWriter& writer_;
};

}  // namespace dorv
