/*
 * Runs the macro list as one loop: draw the bar's row, read a key, act on it, and go round again.
 * The bar is redrawn at the top of each pass, so a branch that moves it or edits under it first
 * puts the old row back in the normal colour. The block is held by reference and shared with its
 * owner, so an edited text counts as soon as it is stored.
 */
#include "terminal/session/macro_editor.h"

#include "terminal/session/macro_file.h"

namespace dorv {

namespace {

// The prefix written at column 3, " ALT-0  ", is 8 characters long, so the texts start at 3 + 8 =
// 11; the two must change together.
constexpr int textColumn = 11;
constexpr uint8_t codeEnter = 13, codeEsc = 27, codeUp = 0x48, codeDown = 0x50;

int rowOf(int k) { return k + 3; }

}  // namespace

void MacroEditor::drawRow(int k, uint8_t attr) {
  std::string shown = macroText(macros_, k).substr(0, macroListWidth);
  // The blanks up to 50 characters wipe what a longer text left on the row before an edit.
  shown.resize(macroListWidth, ' ');
  windows_.writeAt(textColumn, rowOf(k), shown, attr);
}

void MacroEditor::editMacros() {
  Console& console = windows_.console();
  Keyboard& keyboard = windows_.keyboard();
  const Palette& palette = windows_.palette();
  PopupWindow window(windows_, 9, 2, 72, 19, "");
  windows_.useNormalColors();
  windows_.writeAt(4, 14, "<\x18> <\x19> - Move   <CR> - Edit   <S> - Save   <Esc> - Quit");
  windows_.writeAt(4, 15, " ^ - Ctrl Character For Example: ^M \xCD> Ctrl + M = Enter");
  for (int k = 0; k < macroCount; ++k) {
    windows_.writeAt(3, rowOf(k), " ALT-" + std::to_string(k) + "  " + macroText(macros_, k).substr(0, macroListWidth));
  }

  int bar = 0;
  windows_.hideCursor();
  for (;;) {
    drawRow(bar, palette.select());
    uint8_t code = keyboard.readKey();
    // An extended key arrives as 0 followed by its scan code, so the second read takes the rest of
    // the same keypress.
    if (code == 0) code = keyboard.readKey();
    if (code == codeEnter) {
      drawRow(bar, palette.normal());
      console.gotoXY(textColumn, rowOf(bar));
      windows_.showCursor();
      std::string text = macroText(macros_, bar);
      // The terminal's line editor takes one character more than it is given.
      widgets_.EditLine(static_cast<int>(macroEditLimit) - 1, macroEditVisible, CharSet::printable(), text);
      setMacroText(macros_, bar, text);
      windows_.hideCursor();
    } else if (code == codeUp) {
      drawRow(bar, palette.normal());
      bar = bar == 0 ? macroCount - 1 : bar - 1;
    } else if (code == codeDown) {
      drawRow(bar, palette.normal());
      bar = bar == macroCount - 1 ? 0 : bar + 1;
    } else if (code == 'S' || code == 's') {
      // A failed save changes nothing on disk; the edited macros stay in use.
      writeMacroFile(directory_, macros_);
    } else if (code == codeEsc) {
      break;
    }
  }
  window.close();
  windows_.showCursor();
}

}  // namespace dorv
