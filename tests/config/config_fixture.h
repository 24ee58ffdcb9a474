// The configuration program's screens on fake platform parts: an in-memory screen,
// scripted keys and a virtual clock, with the editing state starting at the defaults.
// When the script runs out, the screen as the user would see it then is kept in seen
// before the read fails (the windows close as the failure unwinds them).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "config/setting_screens.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"

namespace dorv::testing {

struct SeenScreen {
  VideoBuffer cells{};
  int saveDepth = -1;

  std::string text(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length && column + i <= screenColumns; ++i)
      out += static_cast<char>(cells[Screen::offsetOf(column + i, row)]);
    return out;
  }
  uint8_t charAt(int column, int row) const { return cells[Screen::offsetOf(column, row)]; }
  uint8_t attrAt(int column, int row) const { return cells[Screen::offsetOf(column, row) + 1]; }
};

class WatchedKeys final : public KeySource {
 public:
  WatchedKeys(ScriptedKeys& script, const Screen& screen, const WindowLibrary*& windows, SeenScreen& seen)
      : script_(script), screen_(screen), windows_(windows), seen_(seen) {}
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (script_.empty() && timeoutMillis < 0) {
      seen_.cells = screen_.videoBuffer;
      seen_.saveDepth = windows_ ? windows_->saveDepth() : -1;
    }
    return script_.nextKey(timeoutMillis);
  }

 private:
  ScriptedKeys& script_;
  const Screen& screen_;
  const WindowLibrary*& windows_;
  SeenScreen& seen_;
};

struct ConfigFixture {
  Screen screen;
  Console console{screen};
  ScriptedKeys script;
  SeenScreen seen;
  const WindowLibrary* watched = nullptr;
  WatchedKeys source{script, screen, watched, seen};
  Keyboard keyboard{source};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  InputWidgets widgets{windows, EditorStyle::config};
  ConfigRecord state = ConfigRecord::defaults();
  SettingScreens screens{windows, widgets, state};

  ConfigFixture() {
    watched = &windows;
    console.window(1, 1, screenColumns, 24);
  }

  void type(std::string_view text) {
    for (char c : text) script.push(static_cast<uint8_t>(c));
  }
  void press(std::initializer_list<KeyWord> words) {
    for (KeyWord k : words) script.push(k);
  }
};

}  // namespace dorv::testing
