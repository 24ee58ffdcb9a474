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
#include "terminal/dialing/byte_sink.h"
#include "terminal/dialing/modem_string.h"
#include "terminal/session/log_writer.h"

namespace dorv {

inline std::string screenRowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screenColumns; ++column) text += static_cast<char>(screen.charAt(column, row));
  return text;
}

inline std::string screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screenRows; ++row) text += screenRowText(screen, row) + "\n";
  return text;
}

class WatchedKeys final : public KeySource {
 public:
  explicit WatchedKeys(const Screen& screen) : screen_(screen) {}
  void push(KeyWord key) { keys_.push(key); }
  void pushText(const char* text) { keys_.pushText(text); }
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (timeoutMillis != 0) shown.push_back(screenText(screen_));
    return keys_.nextKey(timeoutMillis);
  }
  bool sawAnywhere(std::string_view text) const {
    for (const std::string& s : shown)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> shown;

 private:
  const Screen& screen_;
  ScriptedKeys keys_;
};

class RecordingLine final : public ByteSink {
 public:
  void sendByte(uint8_t byte) override { sent += static_cast<char>(byte); }
  std::string sent;
};

class RecordingTones final : public Speaker {
 public:
  void tone(int hz, int ticks) override { tones.emplace_back(hz, ticks); }
  void silence() override {}
  std::vector<std::pair<int, int>> tones;
};

class RecordingRunner final : public ProgramRunner {
 public:
  ProgramResult run(const ProgramLaunch& launch) override {
    launches.push_back(launch);
    if (duringRun) duringRun();
    return result;
  }
  std::vector<ProgramLaunch> launches;
  ProgramResult result{true, 0, 0, 0};
  std::function<void()> duringRun;
};

class RecordingLog final : public LogWriter {
 public:
  void writeLogLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// The pieces every transfer test builds on.
struct TransferWorld {
  TransferWorld() : keys(screen), console(screen), keyboard(keys), windows(console, keyboard, clock),
                    widgets(windows, EditorStyle::terminal), sender(line, clock, console, localEcho) {
    config = ConfigRecord::defaults();
    console.window(1, 1, 80, 24);
  }
  Screen screen;
  WatchedKeys keys;
  VirtualClock clock;
  Console console;
  Keyboard keyboard;
  WindowLibrary windows;
  InputWidgets widgets;
  ConfigRecord config;
  RecordingLog log;
  RecordingLine line;
  RecordingTones speaker;
  RecordingRunner runner;
  bool localEcho = false;
  ModemStringSender sender;
};

}  // namespace dorv
