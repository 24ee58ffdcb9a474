// A whole terminal on fake parts: an in-memory screen, scripted keys, a virtual clock,
// a fake line and a speaker that records its tones, in a temporary directory that is
// the current directory while the rig lives (the session's files are named relative
// to it).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "platform/pc/speaker.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "terminal/core/terminal.h"
#include "support/fake_line.h"

namespace dorv::test {

class RecordedTones final : public Speaker {
 public:
  explicit RecordedTones(Clock&) {}
  void tone(int hz, int ticks) override { tones.emplace_back(hz, ticks); }
  void silence() override {}
  std::vector<std::pair<int, int>> tones;
};

class TerminalRig {
 public:
  TerminalRig() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~TerminalRig() {
    terminal.reset();
    std::filesystem::current_path(previous_);
  }
  TerminalRig(const TerminalRig&) = delete;
  TerminalRig& operator=(const TerminalRig&) = delete;

  void writeConfig() { ASSERT_EQ(writeConfigFile(config, "."), 0); }

  // Builds the terminal; the configuration file is whatever the test left in place.
  Terminal& build(std::vector<std::string> arguments = {}) {
    TerminalParts parts;
    parts.screen = &screen;
    parts.clock = &clock;
    parts.keys = keySource ? keySource : &keys;
    parts.speaker = &speaker;
    parts.lines = lines ? lines : FakeLine::factory(line);
    parts.ports = ports;
    parts.programRunner = programRunner;
    parts.arguments = std::move(arguments);
    parts.fileSearch = fileSearch;
    parts.display = display;
    parts.automaticDownload = automaticDownload;
    parts.commandLineDial = commandLineDial;
    parts.endRequested = endRequested;
    parts.windowFit = windowFit;
    parts.idleWait = idleWait;
    terminal = std::make_unique<Terminal>(std::move(parts));
    return *terminal;
  }
  // Writes the configuration, builds and starts the terminal.
  StartOutcome start() {
    writeConfig();
    build();
    return terminal->startUp();
  }

  // Turns until the line has nothing more due and the ring and keys are empty, or the
  // loop ends; at most limit turns.
  void settle(int limit = 100000) {
    for (int i = 0; i < limit && !terminal->state().exitRequested; ++i) {
      terminal->turn();
      if (terminal->receivedWaiting() != 0) continue;
      if (line.pending() == 0 && keys.empty() && !terminal->driver().byteAvailable()) break;
    }
  }

  std::string row(int r) const {
    std::string text;
    for (int c = 1; c <= screenColumns; ++c) text += static_cast<char>(screen.charAt(c, r));
    return text;
  }
  std::string screenText() const {
    std::string text;
    for (int r = 1; r <= screenRows; ++r) text += row(r) + "\n";
    return text;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  ConfigRecord config = ConfigRecord::defaults();
  Screen screen;
  VirtualClock clock;
  ScriptedKeys keys;
  KeySource* keySource = nullptr;  // instead of keys when set
  // Handed to the terminal when it is built.
  FileSearch* fileSearch = nullptr;
  DisplayRefresh* display = nullptr;
  AutomaticDownload* automaticDownload = nullptr;
  CommandLineDial* commandLineDial = nullptr;
  ProgramRunner* programRunner = nullptr;
  WindowFit* windowFit = nullptr;
  IdleWait* idleWait = nullptr;  // null: the terminal waits through its driver
  LineFactory lines;  // instead of every port being line when set
  PortsConfig ports;
  std::function<bool()> endRequested;
  FakeLine line{clock};
  RecordedTones speaker{clock};
  std::unique_ptr<Terminal> terminal;

 private:
  TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::filesystem::path previous_;
};

}  // namespace dorv::test
