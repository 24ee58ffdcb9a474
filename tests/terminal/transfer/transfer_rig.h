// A transfer's world on an in-memory screen: keys that remember the screen each time
// one is read, a line and a speaker that record, a runner that records its children.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/program_runner.h"
#include "platform/pc/screen.h"
#include "platform/pc/speaker.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/modem_string.h"
#include "terminal/common/log_writer.h"
#include "support/fake_transfer_line.h"
#include "support/recording_line.h"
#include "support/recording_log.h"
#include "support/recording_runner.h"
#include "support/recording_tones.h"
#include "support/screen_watching_keys.h"

namespace dorv {

// The pieces every transfer test builds on.
struct TransferWorld {
  TransferWorld() : keys(screen), console(screen), keyboard(keys), windows(console, keyboard, clock),
                    widgets(windows, EditorStyle::terminal), sender(line, clock, console, localEcho) {
    config = ConfigRecord::defaults();
    console.window(1, 1, 80, 24);
  }
  Screen screen;
  ScreenWatchingKeys keys;
  VirtualClock clock;
  Console console;
  Keyboard keyboard;
  WindowLibrary windows;
  InputWidgets widgets;
  ConfigRecord config;
  RecordingLog log;
  RecordingLine line;
  FakeCarrier carrier;
  RecordingTones speaker;
  RecordingRunner runner;
  bool localEcho = false;
  ModemStringSender sender;
};

}  // namespace dorv
