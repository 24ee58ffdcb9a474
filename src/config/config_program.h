// The configuration program from start to end: it loads dorvterm.cfg (or starts from
// the defaults), shows the title screen, runs the menu bar over the setting screens
// and ends with the file saved, left untouched, or a save that failed.
#pragma once

#include <string>

#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"

namespace dorv {

enum class ConfigEnding {
  declinedNewFile,  // the file was bad and the user would not start a new one
  leftUnsaved,      // "No Save"
  saved,
  saveFailed,       // the file could not be written; the old one is kept
};

struct ConfigOutcome {
  ConfigEnding ending = ConfigEnding::leftUnsaved;
  int error = 0;  // errno of a failed save
};

inline constexpr std::string_view configFarewell = "Thanks For Using DorvCfg !!!";

class ConfigProgram {
 public:
  // directory is where dorvterm.cfg is read and written.
  ConfigProgram(WindowLibrary& windows, std::string directory);

  ConfigOutcome run();

  // The editing state; its colours are the window library's palette.
  const ConfigRecord& state() const { return state_; }

 private:
  bool load();  // false when the user declined a new file
  void showTitle();
  void openMenu();
  // Runs the quit dialog: 1 No Save, 2 Save, 3 or 0 back to the bar.
  int askQuit();
  void clearForFarewell();

  WindowLibrary& windows_;
  InputWidgets widgets_;
  std::string directory_;
  ConfigRecord state_;
  int menuChoice_ = 1;
};

// What the program prints once the user's terminal is back: the farewell, or the words
// of a failed save.
std::string endingText(const ConfigOutcome& outcome);

}  // namespace dorv
