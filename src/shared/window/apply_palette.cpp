/*
 * Copies the record's colours and shadow switch into the palette the library draws from. Cells
 * already drawn and the console's current colours stay as they are until something is drawn or
 * useNormalColors is called.
 */
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"

namespace dorv {

void WindowLibrary::ApplyPalette(const ConfigRecord& record) {
  palette_.windowColor = record.windowColor;
  palette_.windowBackground = record.windowBackground;
  palette_.frameColor = record.frameColor;
  palette_.frameBackground = record.frameBackground;
  palette_.headerColor = record.headerColor;
  palette_.headerBackground = record.headerBackground;
  palette_.shadowColor = record.shadowColor;
  palette_.shadowBackground = record.shadowBackground;
  palette_.selectColor = record.selectColor;
  palette_.selectBackground = record.selectBackground;
  // Has no background of its own: Palette::capital() pairs it with windowBackground.
  palette_.capitalColor = record.capitalColor;
  palette_.shadowOn = record.shadowOn;
}

}  // namespace dorv
