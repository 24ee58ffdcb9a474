// A script runner on fake parts: scripts compiled from source text by the compiler's
// own function into a temporary scriptPath, a recording line, the virtual clock, the
// recording dialogs, a chooser over a fixed list of names, and the real screen writer
// to tell which received bytes are text.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "recording_windows.h"
#include "scriptc/source_compiler.h"
#include "support/temp_dir.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/common/call_state.h"
#include "terminal/dialogs/dos_error_text.h"
#include "terminal/script/script_runner.h"
#include "window_fixture.h"

namespace dorv::testing {

// What the line was handed and when the screen was shown, in order.
class RecordingLine final : public ByteSink {
 public:
  explicit RecordingLine(std::string& events) : events_(events) {}
  std::string sent;
  void sendByte(uint8_t byte) override { sent.push_back(static_cast<char>(byte)); }
  void flush() override { events_ += "[flush " + sent + "]"; }

 private:
  std::string& events_;
};

class RecordingDisplay final : public DisplayRefresh {
 public:
  explicit RecordingDisplay(const Clock& clock, std::string& events) : clock_(clock), events_(events) {}
  void refreshDisplay(bool force) override {
    if (force) events_ += "[shown at " + std::to_string(clock_.nowMillis()) + "]";
  }

 private:
  const Clock& clock_;
  std::string& events_;
};

class CountingStatusLine final : public StatusLineRedraw {
 public:
  int draws = 0;
  void drawStatusLine() override { ++draws; }
};

class RecordingTransfers final : public ScriptTransfers {
 public:
  std::vector<std::string> calls;
  void setAutoTransfer(bool on) override { calls.push_back(on ? "auto on" : "auto off"); }
  void scriptUpload(std::string_view protocol, std::string_view files) override {
    calls.push_back("upload '" + std::string(protocol) + "' '" + std::string(files) + "'");
  }
  void scriptDownload(std::string_view protocol, std::string_view files) override {
    calls.push_back("download '" + std::string(protocol) + "' '" + std::string(files) + "'");
  }
  void asciiUpload(std::string_view file) override { calls.push_back("ascii '" + std::string(file) + "'"); }
};

// The file names a directory search finds.
class ListedNames final : public FileSearch {
 public:
  std::vector<std::string> names;
  std::string mask;
  int findFirst(std::string_view m, std::string& name) override {
    mask = std::string(m);
    next_ = 0;
    return findNext(name);
  }
  int findNext(std::string& name) override {
    if (next_ >= names.size()) return dosResult::noMoreFiles;
    name = names[next_++];
    return dosResult::ok;
  }

 private:
  std::size_t next_ = 0;
};

struct ScriptRig : WindowFixture {
  TempDir dir;
  ConfigRecord config;
  std::string password;
  bool localEcho = false;
  std::string events;
  RecordingLine line{events};
  RecordingDisplay display{clock, events};
  ModemStringSender sender{line, clock, console, localEcho};
  RecordingWindows dialogs;
  ListedNames names;
  FileChooser chooser{windows, names};
  RecordingTransfers transfers;
  CountingStatusLine status;
  CallState terminalState;
  ScreenWriter writer{console};
  ScriptRunner runner{ScriptRunnerParts{config, password, sender, line, clock, keyboard, dialogs, chooser,
                                        transfers, status, display}};

  ScriptRig() {
    config.scriptPath = dir.path();
    config.userName = "JOHN DOE";
  }

  // Compiles source (lines ending in CR LF or LF) into name.COD.
  void compile(const std::string& name, const std::string& source) {
    std::istringstream in(source);
    scriptc::SourceReader reader(in);
    std::vector<uint8_t> code;
    auto failure = scriptc::compileSource(reader, code);
    ASSERT_FALSE(failure.has_value()) << "line " << failure->lineNumber << ": " << failure->lineText;
    dir.write(name + ".COD", code);
  }
  std::vector<uint8_t> compiled(const std::string& name) const { return dir.read(name + ".COD"); }

  // Loop passes with nothing received: each runs a due step, then is idle.
  void idlePasses(int count) {
    for (int i = 0; i < count; ++i) {
      runner.scriptStep();
      runner.scriptOnIdle();
    }
  }
  // Passes with nothing received and no silence (a key waits, or the ring is never
  // seen empty): only due steps.
  void steps(int count) {
    for (int i = 0; i < count; ++i) runner.scriptStep();
  }
  // One pass per received byte: a due step, then the byte through the screen writer,
  // and to the script when it was shown as text.
  void receive(std::string_view bytes) {
    for (char c : bytes) {
      runner.scriptStep();
      const WriteOutcome outcome = writer.writeReceived(static_cast<uint8_t>(c));
      if (outcome.charShown) runner.scriptOnText(outcome.shownChar);
    }
  }
  int errorBoxes(std::string_view text) const {
    int count = 0;
    for (const auto& l : dialogs.transcript)
      if (l == "errorBox '" + std::string(text) + "'") ++count;
    return count;
  }
};

}  // namespace dorv::testing
