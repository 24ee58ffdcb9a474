// A dialog bench whose keys copy the screen each time one is asked for: an in-memory
// screen with the terminal area as the window, the window library and the input
// widgets on top, and a virtual clock.
#pragma once

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "support/snapshot_keys.h"

namespace dorv::testing {

struct SnapshotWindowBench {
  Screen screen;
  Console console{screen};
  SnapshotKeys keys{screen};
  Keyboard keyboard{keys};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  InputWidgets widgets{windows, EditorStyle::terminal};

  SnapshotWindowBench() { console.window(1, 1, screenColumns, 24); }
};

}  // namespace dorv::testing
