/*
 * Runs the windows for switching a session file on or off and for reporting its failure. Neither
 * function opens or closes the file: they change the flag and the name, and the caller acts on the
 * result.
 */
#include "terminal/session/session_file_dialogs.h"

namespace dorv {

bool askSessionFileToggle(DialogWindows& windows, bool& on, std::string& fileName, const SessionFileTexts& texts) {
  on = !on;
  windows.openPopup(30, 11, 47, 17, texts.toggleTitle);
  windows.hideCursor();
  windows.writeAt(texts.labelColumn, 3, texts.label, TextRole::window);
  windows.writeAt(8, 5, on ? "On" : "Off", TextRole::select);
  if (on) {
    windows.openPopup(20, 17, 60, 21, texts.nameTitle);
    windows.writeAt(3, 3, "File Name: ", TextRole::window);
    // The edit works on a copy, but the result is stored even after Esc; only the flag goes back.
    std::string name = fileName;
    const bool confirmed = windows.editLine(static_cast<int>(fileNameRoom), 26, name);
    if (name.empty()) name = texts.defaultName;
    if (name.size() > fileNameRoom) name.resize(fileNameRoom);
    fileName = name;
    windows.restoreScreen();
    if (!confirmed) {
      on = false;
      // Two popups are open when a name is asked for, so this path restores the screen twice, the
      // inner one first.
      windows.restoreScreen();
      windows.showCursor();
      return false;
    }
  } else {
    windows.waitTicks(18);
  }
  windows.showCursor();
  windows.restoreScreen();
  return true;
}

void showSessionFileError(DialogWindows& windows, bool& on, const SessionFileTexts& texts) {
  windows.hideCursor();
  windows.openPopup(24, 10, 55, 18, texts.errorTitle);
  windows.writeAt(3, 3, texts.errorLine, TextRole::window);
  windows.writeAt(3, 5, texts.turningOff, TextRole::window);
  windows.writeAt(3, 7, "      [ Press <ESC> ]", TextRole::window);
  on = false;
  windows.waitForEsc();
  windows.restoreScreen();
  windows.showCursor();
}

}  // namespace dorv
