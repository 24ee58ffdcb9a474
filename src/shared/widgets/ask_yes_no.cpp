/*
 * Asks Yes or No at the cursor, redrawing both words and reading one key per pass; Esc counts as
 * No, so callers cannot tell the two apart.
 */
#include "shared/widgets/input_widgets.h"

namespace dorv {

bool InputWidgets::AskYesNo(bool initial) {
  Console& console = windows_.console();
  Keyboard& keyboard = windows_.keyboard();
  // Kept because writeAt moves the cursor and each redraw must start from the same cell.
  const int x = console.whereX();
  const int y = console.whereY();
  const Palette& palette = windows_.palette();
  bool yes = initial;

  windows_.hideCursor();
  for (;;) {
    // Both branches fill the same six cells, so no earlier highlight is left behind.
    if (yes) {
      windows_.writeAt(x, y, "Yes", palette.select());
      windows_.writeAt(x + 3, y, " No", palette.normal());
    } else {
      windows_.writeAt(x, y, "Yes ", palette.normal());
      windows_.writeAt(x + 4, y, "No", palette.select());
    }
    const uint8_t key = keyboard.readKey();
    if (key == 0) {
      const uint8_t scan = keyboard.readKey();
      if (scan == 0x4B || scan == 0x4D) yes = !yes;
      continue;
    }
    if (key == 13) break;
    if (key == 'Y' || key == 'y') {
      yes = true;
      break;
    }
    if (key == 'N' || key == 'n' || key == 27) {
      yes = false;
      break;
    }
  }
  windows_.showCursor();
  windows_.useNormalColors();
  return yes;
}

}  // namespace dorv
