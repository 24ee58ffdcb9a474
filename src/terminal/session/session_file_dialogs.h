// The two windows the log and the capture file share: the toggle that switches one on
// or off and asks for its name, and the error window that says it failed and has been
// turned off. Each file gives its own texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/common/dialog_windows.h"

namespace dorv {

inline constexpr std::size_t fileNameRoom = 64;

struct SessionFileTexts {
  std::string_view toggleTitle;  // "[ LOG FILE ]"
  int labelColumn;               // where the label stands in the toggle window
  std::string_view label;        // "Log File"
  std::string_view nameTitle;    // "[ LOG FILE NAME ]"
  std::string_view defaultName;  // what an empty name becomes
  std::string_view errorTitle;   // "[ LOG ERROR ]"
  std::string_view errorLine;    // "   Error In Log File !!!"
  std::string_view turningOff;   // "      Turning Log Off"
};

// Flips `on` and shows the new state; turned on, asks for the file's name (empty: the
// default). True when the file is now to be opened (on) or closed (off); false when the
// name was left with Esc: `on` is then back off and nothing is to be done. Either way
// the windows are gone and the cursor is shown; the caller puts it back where it was.
bool askSessionFileToggle(DialogWindows& windows, bool& on, std::string& fileName, const SessionFileTexts& texts);

// The error window: turns `on` off and waits for Esc.
void showSessionFileError(DialogWindows& windows, bool& on, const SessionFileTexts& texts);

}  // namespace dorv
