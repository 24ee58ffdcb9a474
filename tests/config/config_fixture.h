// The configuration program's screens on fake platform parts: an in-memory screen,
// scripted keys and a virtual clock, with the editing state starting at the defaults.
// When the script runs out, the screen as the user would see it then is kept in seen.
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
#include "watched_keys.h"

namespace dorv::testing {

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
