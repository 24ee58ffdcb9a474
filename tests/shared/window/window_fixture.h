// A whole dialog bench on fake platform parts: an in-memory screen, a scripted keyboard
// and a virtual clock, with the window library on top. Shared by the window, widget and
// dialog tests.
#pragma once

#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/window/window_library.h"

namespace dorv::testing {

struct WindowFixture {
  Screen screen;
  Console console{screen};
  ScriptedKeys script;
  Keyboard keyboard{script};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};

  WindowFixture() { console.window(1, 1, screenColumns, 24); }

  // The characters of length cells starting at a screen position.
  std::string text(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length && column + i <= screenColumns; ++i)
      out += static_cast<char>(screen.charAt(column + i, row));
    return out;
  }
  // Fills the terminal area with a recognisable pattern.
  void fillScreen(uint8_t ch = '.', uint8_t attr = 0x07) {
    for (int row = 1; row <= screenRows; ++row)
      for (int column = 1; column <= screenColumns; ++column) screen.put(column, row, ch, attr);
  }
  void keys(std::initializer_list<KeyWord> words) {
    for (KeyWord k : words) script.push(k);
  }
};

}  // namespace dorv::testing
