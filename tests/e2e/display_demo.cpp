// Draws known cells through the host display and waits for keys, for the end-to-end
// tests of the display. Keys: "q" ends normally, "x" calls exit(3) from inside, "a"
// aborts, "h" hides the cursor, "c" changes one cell, "s" gives the terminal to a
// shell command for a moment, as a shell-out does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc/cp437.h"
#include "support/host_program.h"

using namespace dorv;

namespace {

void draw(Console& console) {
  Screen& screen = console.screen();
  console.setTextAttr(0x1F);
  console.gotoXY(1, 1);
  console.write("DISPLAY DEMO");
  screen.put(1, 3, 0x01, 0x06);   // ☺ brown on black
  screen.put(3, 3, 0xB0, 0x17);   // ░ light grey on blue
  screen.put(5, 3, 0xB2, 0x4E);   // ▓ yellow on red
  screen.put(7, 3, 0xBA, 0x8B);   // ║ blinking light cyan on black
  screen.put(9, 3, 0xE1, 0x78);   // ß dark grey on light grey
  screen.put(80, 25, '#', 0x70);  // the last cell
  screen.cursorColumn = 10;
  screen.cursorRow = 5;
}

}  // namespace

int runHostProgram(test::HostProgram& program, int, char**) {
  HostTerminal& terminal = program.terminal;
  Screen& screen = program.screen;
  std::string error;
  draw(program.console);

  for (;;) {
    auto key = program.keys->nextKey(-1);
    if (!key) continue;
    switch (*key & 0xFF) {
      case 'q':
        terminal.stop();
        std::fputs(cp437ToUtf8("Farewell \xE1\n").c_str(), stdout);
        return 0;
      case 'x':
        std::exit(3);
      case 'a':
        std::abort();
      case 'h':
        screen.cursorShape = cursorShapeHidden;
        break;
      case 'c':
        screen.put(40, 12, 0xDB, 0x0C);  // █ light red
        break;
      case 's':
        terminal.stop();
        if (std::system("echo IN THE SHELL") != 0) return 2;
        if (!terminal.start(error)) return 2;
        break;
      default:
        break;
    }
  }
}
