// The script runner over a compiled file of any bytes and any received text: it never
// reads outside the file, shows the read error at most once a start, never has an
// instruction due while no script runs, and every wait ends only by what the loop fed it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/dialogs/file_search.h"
#include "terminal/script/script_runner.h"

namespace {

using namespace dorv;

class DroppedBytes final : public ByteSink {
 public:
  std::size_t count = 0;
  void sendByte(uint8_t) override { ++count; }
};

class NoStatusLine final : public StatusLineRedraw {
 public:
  void drawStatusLine() override {}
};

class NoTransfers final : public ScriptTransfers {
 public:
  void setAutoTransfer(bool) override {}
  void scriptUpload(std::string_view, std::string_view) override {}
  void scriptDownload(std::string_view, std::string_view) override {}
  void asciiUpload(std::string_view) override {}
};

class NoFiles final : public FileSearch {
 public:
  int findFirst(std::string_view, std::string&) override { return 18; }
  int findNext(std::string&) override { return 18; }
};

// Counts the error boxes; answers each question with the next bit it is given.
class CountingDialogs final : public DialogWindows {
 public:
  int readErrors = 0;
  int openErrors = 0;
  bool answer = true;
  void hideCursor() override {}
  void showCursor() override {}
  CursorSpot cursor() const override { return {}; }
  void setCursor(CursorSpot) override {}
  void openPopup(int, int, int, int, std::string_view) override {}
  void restoreScreen() override {}
  void writeAt(int, int, std::string_view, TextRole) override {}
  bool editLine(int, int, std::string&) override { return false; }
  int menuSelectHorizontal(int, const std::vector<std::string>&, int) override { return 0; }
  bool askYesNo(bool) override { return answer; }
  void showErrorBox(std::string_view message) override {
    if (message == cannotReadScriptText) ++readErrors;
    if (message == cannotOpenScriptText) ++openErrors;
  }
  void waitForEsc() override {}
  void waitTicks(int) override {}
};

// One directory for the whole run, removed at its end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorv-script-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& scratchDirectory() {
  static const ScratchDirectory directory;
  return directory.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes say how much of the rest is the compiled file; what follows it
  // drives the loop.
  const std::size_t fileSize = std::min<std::size_t>(static_cast<std::size_t>(data[0] | (data[1] << 8)), size - 2);
  const uint8_t* file = data + 2;
  const uint8_t* actions = file + fileSize;
  const std::size_t actionCount = size - 2 - fileSize;

  const std::string path = scratchDirectory() + "/FUZZ.COD";
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) std::abort();
    if (fileSize > 0 && std::fwrite(file, 1, fileSize, out) != fileSize) std::abort();
    std::fclose(out);
  }

  Screen screen;
  Console console(screen);
  ScriptedKeys keySource;
  Keyboard keyboard(keySource);
  VirtualClock clock;
  WindowLibrary windows(console, keyboard, clock);
  NoFiles search;
  FileChooser chooser(windows, search);
  ConfigRecord config;
  config.scriptPath = scratchDirectory();
  config.userName = "FUZZ USER";
  const std::string password = "pass^Mword";
  bool localEcho = true;
  DroppedBytes line;
  ModemStringSender sender(line, clock, console, localEcho);
  CountingDialogs dialogs;
  NoTransfers transfers;
  NoStatusLine status;
  ScriptRunner runner(ScriptRunnerParts{config, password, sender, line, clock, keyboard, dialogs, chooser,
                                        transfers, status, noDisplay()});

  int starts = 0;
  auto start = [&] {
    if (runner.startScript("FUZZ")) ++starts;
  };
  auto check = [&] {
    if (!runner.running() && runner.stepDue()) std::abort();
    if (dialogs.readErrors > starts || dialogs.openErrors != 0) std::abort();
  };

  start();
  for (std::size_t i = 0; i < actionCount; ++i) {
    const uint8_t a = actions[i];
    runner.scriptStep();
    check();
    if (a < 0xF8) {
      runner.scriptOnText(a);
    } else if (a == 0xF8) {
      runner.scriptOnIdle();
    } else if (a == 0xF9) {
      if (runner.running()) {
        dialogs.answer = (i & 1) != 0;
        runner.executeScriptCommand();
      }
    } else if (a == 0xFA) {
      runner.startLogOnScript("FUZZ");
      ++starts;
    } else if (a == 0xFB) {
      start();
    }
    check();
  }
  // Whatever is still due runs to its next wait or to the end of a bounded number of
  // passes (a loop may never end).
  for (int pass = 0; pass < 2048 && runner.stepDue(); ++pass) {
    runner.scriptStep();
    check();
  }
  runner.stopScript();
  if (runner.stepDue() || runner.running()) std::abort();
  return 0;
}
