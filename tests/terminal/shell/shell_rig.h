// A shell on an in-memory screen: scripted keys that remember what the screen showed
// when each was read, a runner that records the children it was asked for, and a log
// that keeps its lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/session/log_writer.h"
#include "terminal/shell/shell_command.h"
#include "terminal/shell/swap_engine.h"

namespace dorv {

inline std::string screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) text += static_cast<char>(screen.charAt(column, row));
    text += '\n';
  }
  return text;
}

class WatchedKeys final : public KeySource {
 public:
  explicit WatchedKeys(const Screen& screen) : screen_(screen) {}
  void push(KeyWord key) { keys_.push(key); }
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    shown.push_back(screenText(screen_));
    return keys_.nextKey(timeoutMillis);
  }
  std::vector<std::string> shown;  // the screen at every key read

 private:
  const Screen& screen_;
  ScriptedKeys keys_;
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

}  // namespace dorv
