/*
 * Draws a small question window, takes the answer and sets a flag in state; it does not end the
 * program.
 */
#include "terminal/core/exit_dialog.h"

namespace dorv {

void confirmExit(WindowLibrary& windows, InputWidgets& widgets, TerminalState& state) {
  PopupWindow window(windows, 22, 10, 54, 14, "[ E X I T ]");
  windows.hideCursor();
  windows.useNormalColors();
  windows.writeAt(4, 3, "Exit Dorvane: ");
  if (widgets.AskYesNo(true)) state.exitRequested = true;
  window.close();
  windows.showCursor();
}

}  // namespace dorv
