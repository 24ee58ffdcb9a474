// The colours screen: the palette's colours edited one by one, shown at once on a
// sample window; the list itself stays in the colours in force when the screen opened.
#include <string>

#include "config/color_items.h"
#include "config/setting_screens.h"
#include "platform/pc/cp437.h"

namespace dorv {
namespace {

// Both rectangles are screen positions, while the writes inside them count from the window's own
// corner. Item k of the list goes on row 2 + k, so the thirteen items fill rows 3 to 15 and the
// key help follows on rows 17 to 19.
constexpr int listLeft = 40, listTop = 5, listRight = 65, listBottom = 24;
constexpr int sampleLeft = 12, sampleTop = 15, sampleRight = 35, sampleBottom = 23;

// Copies the palette into the editing state field by field, so that a later save picks up the
// colours on show.
void storePalette(const Palette& p, ConfigRecord& r) {
  r.windowColor = p.windowColor;
  r.windowBackground = p.windowBackground;
  r.frameColor = p.frameColor;
  r.frameBackground = p.frameBackground;
  r.headerColor = p.headerColor;
  r.headerBackground = p.headerBackground;
  r.shadowColor = p.shadowColor;
  r.shadowBackground = p.shadowBackground;
  r.selectColor = p.selectColor;
  r.selectBackground = p.selectBackground;
  r.capitalColor = p.capitalColor;
  r.shadowOn = p.shadowOn;
}


// The list in the colours of entry: the hot letter apart, the current item whole.
void drawList(WindowLibrary& w, const Palette& entry, int current) {
  // The list and the sample are open together, so each drawing function first makes its own window
  // the current one.
  w.console().window(listLeft, listTop, listRight, listBottom);
  for (int k = 1; k <= colorItemCount; ++k) {
    const std::string_view text = colorItems[k - 1].text;
    if (k == current) {
      w.writeAt(3, 2 + k, text, entry.select());
    } else {
      w.writeAt(3, 2 + k, text.substr(0, 1), entry.capital());
      w.writeAt(4, 2 + k, text.substr(1), entry.normal());
    }
  }
}

// Reads the library's live palette, not the colours of entry, which is why a change shows here and
// not in the list.
void drawSampleText(WindowLibrary& w, int current) {
  const Palette& p = w.palette();
  w.console().window(sampleLeft, sampleTop, sampleRight, sampleBottom);
  // Quit and the shadow switch hold a null member pointer, so both are dealt with before the
  // branch that follows one. The 20 blanks cover the longest text, "Active Color - 31" with its
  // three trailing blanks.
  if (current == quitItem) {
    w.writeAt(3, 3, std::string(20, ' '), p.normal());
  } else if (current == shadowItem) {
    w.writeAt(3, 3, p.shadowOn ? "Shadow - Yes      " : "Shadow - No       ", p.normal());
  } else {
    const int value = p.*colorItems[current - 1].color;
    w.writeAt(3, 3, "Active Color - " + std::to_string(value) + "   ", p.normal());
  }
  w.writeAt(3, 5, "C", p.capital());
  w.writeAt(4, 5, "apital color", p.normal());
  w.writeAt(3, 7, "Select color", p.select());
}

}  // namespace

void stepColorItem(Palette& palette, int item, bool up) {
  // Item 0 would index before the array and Quit has no colour to step, so both are left alone.
  if (item < 1 || item >= quitItem) return;
  if (item == shadowItem) {
    palette.shadowOn = !palette.shadowOn;
    return;
  }
  const ColorItem& c = colorItems[item - 1];
  uint8_t& value = palette.*c.color;
  // With a top of 7, Up takes 7 to 0 and Down takes 0 to 7; a stray 9 becomes 0 going up and 7
  // going down.
  if (up) value = value >= c.top ? 0 : static_cast<uint8_t>(value + 1);
  else value = value == 0 || value > c.top ? static_cast<uint8_t>(c.top) : static_cast<uint8_t>(value - 1);
}

void runColorsScreen(SettingScreens& s) {
  WindowLibrary& w = s.windows;
  Keyboard& keyboard = w.keyboard();
  PopupWindow list(w, listLeft, listTop, listRight, listBottom, "[ CONFIGURE COLORS ]");
  w.hideCursor();
  w.writeAt(3, 17, "<\x18> <\x19> - Move");
  w.writeAt(3, 18, "<\x1A> <\x1B> - Change");
  w.writeAt(3, 19, "<ESC> - To Finish");
  const Palette entry = w.palette();
  Palette current = entry;
  int item = 1;

  // The sample window is drawn anew over what lay beneath it, so a shadow turned off
  // disappears with the old drawing.
  Palette unshadowed = current;
  unshadowed.shadowOn = false;
  w.setPalette(unshadowed);
  w.openPopup(sampleLeft, sampleTop, sampleRight, sampleBottom, "[ SAMPLE WINDOW ]");
  w.setPalette(current);
  bool redrawSample = true;
  for (;;) {
    if (redrawSample) {
      // Taking the old sample off before opening the next keeps just one on the screen, however
      // many changes are made.
      w.restoreScreen();
      w.openPopup(sampleLeft, sampleTop, sampleRight, sampleBottom, "[ SAMPLE WINDOW ]");
    }
    drawList(w, entry, item);
    drawSampleText(w, item);
    w.hideCursor();

    uint8_t key = upperLetter(keyboard.readKey());
    redrawSample = true;
    for (int k = 1; k <= colorItemCount; ++k) {
      // A hot letter selects its item and then counts as Return: "Q" leaves at once, while "7"
      // only moves to the shadow switch without flipping it. Zero is left out because it announces
      // an extended key.
      if (key != 0 && static_cast<uint8_t>(colorItems[k - 1].text[0]) == key) {
        item = k;
        key = 13;
      }
    }
    // Esc does not undo anything: each change is already in the editing state by now.
    if (key == 27 || (key == 13 && item == quitItem)) break;
    if (key != 0) continue;
    // The second read fetches the scan code that follows a zero: Right and Left step the colour,
    // Up and Down move with wrapping, from item 1 to 13 and back.
    switch (keyboard.readKey()) {
      case 0x4D: stepColorItem(current, item, true); break;
      case 0x4B: stepColorItem(current, item, false); break;
      case 0x48:
        item = item == 1 ? colorItemCount : item - 1;
        redrawSample = false;
        break;
      case 0x50:
        item = item == colorItemCount ? 1 : item + 1;
        redrawSample = false;
        break;
      default: break;
    }
    // The palette must be set before the next pass, which draws the sample from it.
    w.setPalette(current);
    storePalette(current, s.state);
  }
  // The sample was opened last, so it comes off before the list beneath it.
  w.restoreScreen();
  list.close();
  w.hideCursor();
}

}  // namespace dorv
