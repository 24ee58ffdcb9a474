/*
 * Carries out the dialog calls that need more than plain forwarding: cursor access, coloured text,
 * line editing and the horizontal menu. Colours and the cursor are state shared through the window
 * library.
 */
#include "terminal/session/window_dialogs.h"

#include <algorithm>

namespace dorv {

CursorSpot WindowDialogs::cursor() const {
  const Screen& screen = windows_.screen();
  return {screen.cursorColumn, screen.cursorRow};
}

void WindowDialogs::setCursor(CursorSpot spot) {
  Screen& screen = windows_.screen();
  // Keeps the spot on the screen: column 0 becomes 1.
  screen.cursorColumn = std::clamp(spot.column, 1, screenColumns);
  screen.cursorRow = std::clamp(spot.row, 1, screenRows);
}

void WindowDialogs::writeAt(int column, int row, std::string_view text, TextRole role) {
  if (role == TextRole::select)
    windows_.useSelectColors();
  else
    windows_.useNormalColors();
  windows_.writeAt(column, row, text);
  // Normal colours are put back so that later text drawn without a role is not highlighted.
  windows_.useNormalColors();
}

bool WindowDialogs::editLine(int maxLen, int width, std::string& text) {
  widgets_.EditLine(maxLen, width, CharSet::printable(), text);
  return !widgets_.editEscaped();
}

int WindowDialogs::menuSelectHorizontal(int spacing, const std::vector<std::string>& items, int selected) {
  MenuItems menu;
  // Items beyond the fixed size of the menu array are left out.
  const int count = static_cast<int>(std::min<std::size_t>(items.size(), menu.size()));
  for (int i = 0; i < count; ++i) menu[i] = items[i];
  windows_.menuSelect(spacing, menu, count, false, false, selected);
  return selected;
}

}  // namespace dorv
