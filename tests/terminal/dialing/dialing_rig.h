// A whole dialing bench on fake parts: the window library on an in-memory screen, keys
// that fall due on a virtual clock, the real serial driver on a scripted fake line, and
// recorders for the log, the speaker and the status line.
#pragma once

#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "support/recording_log.h"
#include "terminal/common/byte_sink.h"
#include "terminal/dialing/dialing_engine.h"
#include "support/fake_line.h"
#include "terminal/serial/serial_driver.h"
#include "timed_keys.h"

namespace dorv::testing {

struct RecordingSpeaker final : Speaker {
  explicit RecordingSpeaker(Clock& c) : clock(c) {}
  Clock& clock;
  std::vector<std::pair<int, int>> tones;
  int silences = 0;
  void tone(int hz, int ticks) override {
    tones.emplace_back(hz, ticks);
    clock.waitTicks(ticks);
  }
  void silence() override { ++silences; }
};

struct CountingStatus final : StatusLineRedraw {
  int lines = 0;
  int clocks = 0;
  void drawStatusLine() override { ++lines; }
  void drawStatusClock() override { ++clocks; }
};

struct DialRig {
  VirtualClock clock;
  TimedKeys keys{clock};
  Keyboard keyboard{keys};
  Screen screen;
  Console console{screen};
  // Called each time what waits shows the screen first.
  struct WaitWatch final : DisplayRefresh {
    std::function<void()> onWait;
    void refreshDisplay(bool force) override {
      if (force && onWait) onWait();
    }
  } waitWatch;
  WindowLibrary windows{console, keyboard, clock, waitWatch};
  InputWidgets widgets{windows, EditorStyle::terminal};
  FakeLine line{clock};
  SerialDriver driver{clock, FakeLine::factory(line)};
  DriverModemLine<SerialDriver> modemLine{driver};
  DriverByteSink<SerialDriver> sink{driver};
  CallState flags;
  ModemStringSender sender{sink, clock, console, flags.localEcho};
  ConfigRecord config = ConfigRecord::defaults();
  DefaultLineSettings lineDefaults{1200, 0, 1, 8, false};
  DirectoryState directory;
  RecordingLog log;
  RecordingSpeaker speaker{clock};
  CountingStatus status;
  DialingEngine engine{windows, widgets, modemLine, sender, config, lineDefaults, flags,
                       directory, log, speaker, status};

  DialRig() {
    console.window(1, 1, screenColumns, 24);
    config.dialPrefix = "ATDT";
    config.soundsOn = false;
  }

  // Entry n named "BBS n" with the number 555-00nn.
  DialEntry& addEntry(int n) {
    DialEntry& e = directory.table.entry(n);
    e.name = "BBS " + std::to_string(n);
    e.phoneNumber = "555-" + std::string(n < 10 ? "000" : "00") + std::to_string(n);
    return e;
  }

  // Text of the screen from a position of the redial window (frame corner 10, 3).
  std::string redialText(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) out += static_cast<char>(screen.charAt(9 + column + i, 2 + row));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  std::string counterField() const { return redialText(22, 7, 38); }
  std::string resultField() const { return redialText(24, 12, 36); }

  // Every text shown in the dialing/pause field, with the time it first appeared.
  std::vector<std::pair<int64_t, std::string>> shown;
  void watchCounter() {
    waitWatch.onWait = [this] {
      std::string now = counterField();
      if (shown.empty() || shown.back().second != now) shown.emplace_back(clock.nowMillis(), now);
    };
  }
};

}  // namespace dorv::testing
