// The two hot keys: a Ctrl letter and the program it runs.
#include <string>

#include "config/setting_screens.h"
#include "shared/widgets/fit_text.h"
#include "platform/pc/cp437.h"

namespace dorv {
namespace {

constexpr uint8_t horizontalLine = 196;
constexpr uint8_t marker = 175;
constexpr int commandLimit = 127;
constexpr int commandWidth = 34;

// Key 0 is on row 5 and key 1 on row 7.
int rowOf(std::size_t key) { return 2 * static_cast<int>(key + 1) + 3; }

// A letter of 0 means the hot key is unset and shows as a blank.
void drawHotKey(WindowLibrary& w, const ConfigRecord& r, std::size_t k, bool current) {
  const Palette& p = w.palette();
  w.writeAt(2, rowOf(k), std::string(1, static_cast<char>(current ? marker : ' ')), p.capital());
  w.writeAt(4, rowOf(k), "Ctrl+ ", p.normal());
  const uint8_t letter = r.hotKeyLetters[k];
  w.writeAt(10, rowOf(k), std::string(1, static_cast<char>(letter == 0 ? ' ' : letter)), p.capital());
  std::string command = FitText(r.hotKeyCommands[k], commandWidth);
  // Padding to 35 columns wipes what a longer command left behind.
  command.resize(commandWidth + 1, ' ');
  w.writeAt(14, rowOf(k), command, p.normal());
}


}  // namespace

// Works in two stages: the outer loop picks one of the keys, the inner one waits for its new
// letter and then its command. Edits go straight into the record, so Esc takes none of them back.
void runHotKeysScreen(SettingScreens& s) {
  WindowLibrary& w = s.windows;
  ConfigRecord& r = s.state;
  Keyboard& keyboard = w.keyboard();
  PopupWindow window(w, 10, 5, 60, 15, "[ HOT KEYS SET UP ]");
  w.writeAt(4, 2, "Hot Key       File To Run + Command Line");
  w.writeAt(4, 3, std::string(7, static_cast<char>(horizontalLine)) + "   " +
                      std::string(32, static_cast<char>(horizontalLine)));
  std::size_t current = 0;
  bool done = false;
  while (!done) {
    for (std::size_t k = 0; k < hotKeyCount; ++k) drawHotKey(w, r, k, k == current);
    w.hideCursor();
    w.writeAt(3, 10, " <\x18> <\x19> <Return> - To Choose  <Esc> - Finish", w.palette().normal());
    uint8_t key = keyboard.readKey();
    if (key == 27) break;
    if (key == 0) {
      const uint8_t scan = keyboard.readKey();
      // With two keys, Up and Down both mean the other one: 1 - 0 is 1 and 1 - 1 is 0. A third key
      // would need real stepping.
      if (scan == 0x48 || scan == 0x50) current = 1 - current;
      continue;
    }
    if (key != 13) continue;

    w.writeAt(3, 10, " Press <A>...<Z> - <Del> To Delete Key.      ", w.palette().normal());
    w.console().gotoXY(10, rowOf(current));
    w.showCursor();
    // Keys that mean nothing here are ignored, and the wait goes on.
    for (;;) {
      key = upperLetter(keyboard.readKey());
      if (key == 27) {
        // Esc at this point leaves the whole screen, not just the letter prompt.
        done = true;
        break;
      }
      // The scan code is read only after a zero, and then for whichever extended key it was. Left
      // unread, Up's 0x48 would be taken for the letter H on the next pass.
      const bool del = key == 0 && keyboard.readKey() == 0x53;
      if (del || key == 8) {
        // Letter and command are cleared together, so no command stays without a key.
        r.hotKeyLetters[current] = 0;
        r.hotKeyCommands[current].clear();
        break;
      }
      if (key >= 'A' && key <= 'Z') {
        // The letter is stored in upper case before the command is edited, so "a" is kept as 65
        // whatever happens in the line editor.
        r.hotKeyLetters[current] = key;
        w.writeAt(10, rowOf(current), std::string(1, static_cast<char>(key)), w.palette().capital());
        w.writeAt(3, 10, "Enter File To Run When Key Pressed.     ", w.palette().normal());
        w.console().setTextAttr(w.palette().capital());
        w.console().gotoXY(14, rowOf(current));
        // The command may be 127 characters long but is edited in a field 34 columns wide.
        s.widgets.EditLine(commandLimit, commandWidth, CharSet::printable(), r.hotKeyCommands[current]);
        break;
      }
    }
  }
  window.close();
  w.hideCursor();
}

}  // namespace dorv
