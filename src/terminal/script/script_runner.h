// The script runner: a compiled log-on script run inside the main loop, one
// instruction a pass, without a thread of its own. Instructions that act finish at
// once; instructions that wait arm a watcher that the loop feeds with the characters
// shown as text (scriptOnText) or with its idle passes (scriptOnIdle), and the next
// instruction is read at the top of the pass after the watcher is satisfied
// (scriptStep).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/pc/keyboard.h"
#include "shared/config/config_record.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/modem_string.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/script/script_file.h"
#include "terminal/script/script_state.h"
#include "terminal/script/script_transfers.h"
#include "terminal/common/status_line_redraw.h"
#include "terminal/common/dialog_windows.h"

namespace dorv {

inline constexpr std::string_view cannotOpenScriptText = "Can Not Open Script File !";
inline constexpr std::string_view cannotReadScriptText = "Can Not Read Script File !!!";
inline constexpr std::string_view executeScriptTitle = "[ EXECUTE SCRIPT ]";
inline constexpr std::string_view terminateScriptQuestion = "Script Already Running - Terminate ? ";

// What the runner calls, all owned by the terminal.
struct ScriptRunnerParts {
  const ConfigRecord& config;        // userName, scriptPath
  const std::string& entryPassword;  // of the directory entry the call was made through
  ModemStringSender& modemSender;    // strings with "^" and "~", echoed when local echo is on
  ByteSink& line;                    // single bytes: the serial driver's sendByte
  Clock& clock;
  Keyboard& keyboard;    // a waiting key is no silence
  DialogWindows& dialogs;
  FileChooser& chooser;
  ScriptTransfers& transfers;
  StatusLineRedraw& statusLine;
  DisplayRefresh& display;  // brought up to date before a pause
};

// The path of name + ".COD" in directory: "\" read as "/", a "/" put between unless the
// directory is empty or ends in "/" or ":"; an existing file is found whatever the
// letter case of its name.
std::string compiledScriptPath(std::string_view directory, std::string_view name);

class ScriptRunner {
 public:
  explicit ScriptRunner(const ScriptRunnerParts& parts) : parts_(parts) {}
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Opens the compiled script name (without extension) in scriptPath. False, after the
  // error box, when it cannot be opened; a script already running then goes on. A
  // script that was running is otherwise replaced, its waits ended.
  bool startScript(std::string_view name);
  // The dialing directory's start after a connect: a running script is stopped first.
  // An empty name starts nothing.
  void startLogOnScript(std::string_view name);
  // F9 and the main menu's "Execute Script": the terminate question while a script
  // runs, else the file chooser.
  void executeScriptCommand();
  void stopScript();

  // Top of every loop pass, before received data and keys: a due instruction.
  void scriptStep();
  // An instruction is due: the loop is not to sleep before its next pass.
  bool stepDue() const { return state_.fetchNext; }
  // Each received character the screen writer showed as text, after it was drawn.
  void scriptOnText(uint8_t c) {
    if (!state_.running) return;
    if (state_.loopState == LoopState::watching) watchLoop(c);
    if (state_.waitingForString) watchString(c);
    if (state_.skipping) countSkip();
  }
  // A run of such characters: the watchers take them in order up to the one that ends
  // a wait, which is the run's last; returns how many they took.
  std::size_t scriptOnText(std::span<const uint8_t> text) {
    if (!state_.running) return text.size();
    if (state_.loopState != LoopState::watching && !state_.waitingForString && !state_.skipping) return text.size();
    for (std::size_t i = 0; i < text.size();) {
      scriptOnText(text[i++]);
      if (state_.fetchNext) return i;
    }
    return text.size();
  }
  // Each pass in which no received byte waits, before the keyboard is looked at.
  void scriptOnIdle();

  bool running() const { return state_.running; }
  // For the status line: the running script's name, empty when none runs.
  std::string_view runningScriptName() const {
    return state_.running ? std::string_view(state_.scriptName) : std::string_view();
  }
  const ScriptState& state() const { return state_; }

 private:
  uint8_t fold(uint8_t c) const {
    return (!state_.caseSensitive && c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
  }
  // A matcher restarts at the first character of its string on a mismatch, without
  // trying the mismatching character again. An empty string is matched by any character.
  bool matchStep(const std::string& text, std::size_t& pos, uint8_t c) const {
    if (text.empty()) return true;
    if (fold(static_cast<uint8_t>(text[pos - 1])) != fold(c)) {
      pos = 1;
      return false;
    }
    return ++pos > text.size();
  }
  void watchLoop(uint8_t c) {
    if (matchStep(state_.loopString, state_.loopMatchPos, c)) state_.loopState = LoopState::seen;
  }
  void watchString(uint8_t c) {
    if (matchStep(state_.strArg, state_.matchPos, c)) {
      state_.waitingForString = false;
      state_.fetchNext = true;
    }
  }
  // Tests before it counts down: skipbytes n finishes on the (n+1)-th character.
  void countSkip() {
    if (state_.skipCount < 1) {
      state_.skipping = false;
      state_.fetchNext = true;
    }
    state_.skipCount = static_cast<int16_t>(state_.skipCount - 1);
  }

  void endWaits();
  void readFailed();
  void execute();
  void sendPassword();
  void pause(int ticks);

  ScriptRunnerParts parts_;
  ScriptState state_;
  ScriptFile file_;
};

}  // namespace dorv
