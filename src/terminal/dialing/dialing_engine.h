// Places the calls: applies an entry's line settings, sends the dial command, watches
// the modem's answer for the connect and failure strings while counting the dial time,
// pauses between attempts, and shows all of it in the redial window. Around single
// attempts it runs the dial queue (one entry redialled, or the tagged entries in turn),
// the entry-number prompt and manual dialing. Everything runs inside the caller's turn
// of the main loop. The modem's answer is read here directly, at most a second's worth
// of the line a second; what the board sends after the connect string's line stays in
// the ring for the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/speaker.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/dialing/dial_answer.h"
#include "terminal/dialing/dial_table.h"
#include "terminal/dialing/modem_line.h"
#include "terminal/common/modem_string.h"
#include "terminal/common/call_state.h"
#include "terminal/common/log_writer.h"
#include "terminal/common/status_line_redraw.h"

namespace dorv {

// How an attempt ended.
enum class DialOutcome { connect, escape, remove, cycle };
// "Connect", "Escape", "Delete", "Cycle".
std::string_view outcomeWord(DialOutcome outcome);

// How a dialing run ended and, after a connection, what the call takes from the entry
// that connected.
struct DialRunResult {
  DialOutcome outcome = DialOutcome::escape;
  // The run ended because its last tagged entry was deleted from it; the directory is
  // not shown again.
  bool noneLeft = false;
  int entry = 0;                // the entry that connected
  std::string screenDatabase;   // its dataFile: the new bbsName; empty keeps the chosen one
  std::string screenDatabasePath;  // bbsDataPath joined with dataFile (the new bbsBasePath)
  std::string password;         // the new entryPassword
  std::string logOnScript;      // to be started by the caller
  std::string phoneNumber;      // the entry's number, as dialled

  bool connected() const { return outcome == DialOutcome::connect; }
};

// One second of dialing: 9 keyboard polls, each after 2 ticks.
inline constexpr int pollsPerSecond = 9;
inline constexpr int pollTicks = 2;
inline constexpr int noKey = -1;

class DialingEngine {
 public:
  // line and sender go to the same serial driver; the sender's localEcho is
  // call.localEcho, which is off while an attempt runs; an entry's line settings are
  // applied only while call.online is false. config is the terminal's in-memory
  // record; lineDefaults the configured line settings.
  DialingEngine(WindowLibrary& windows, InputWidgets& widgets, ModemLine& line, ModemStringSender& sender,
                ConfigRecord& config, const DefaultLineSettings& lineDefaults, CallState& call,
                DirectoryState& directory, LogWriter& log, Speaker& speaker, StatusLineRedraw& status);

  // Dials the tagged entries when any of 1..100 is tagged, else the current entry
  // until it connects. Opens and closes the redial window.
  DialRunResult runDialQueue(int currentEntry);
  // The "[ DIAL ENTRIES NUMBER ]" prompt. typedDigit is the digit typed in the
  // directory (the editor's first key); in command-line mode the text is built from
  // arguments and nothing is read. True when it tagged at least one entry (all other
  // tags cleared); the caller then dials as if Enter had been typed.
  bool promptEntryNumbers(char typedDigit);
  bool promptEntryNumbers(std::span<const std::string> arguments);
  // Asks for a number and dials it with the scratch entry until it connects, the
  // user leaves, or deletes it; "Escape" at once when no number was given. Sets no
  // password, database or script.
  DialOutcome manualDial();

  // One attempt on entry 1..101; the redial window must be open.
  DialOutcome dialAttempt(int number);
  void openRedialWindow();
  void playConnectTune();

  int attemptCount() const { return attemptCount_; }
  const std::string& lastResult() const { return lastResult_; }

 private:
  void applyLineSettings();
  void showStatus(std::string_view number, std::string_view label, std::string_view result, int count);
  void selectRedialArea();
  bool pollKey();
  void askTime(bool pause, ConfigRecord& saved);
  // Takes what waits of the modem's answer, at most a second's worth of the line.
  void readAnswer();
  // A byte of the board's waits after the connect string's line.
  bool boardByteWaiting();
  void takeFailureReason(const DialEntry& entry);
  void endRun(DialOutcome outcome);
  void untag(int number);
  bool tagEntryNumbers(std::string_view text);

  WindowLibrary& windows_;
  InputWidgets& widgets_;
  ModemLine& line_;
  ModemStringSender& sender_;
  ConfigRecord& config_;
  const DefaultLineSettings& lineDefaults_;
  CallState& call_;
  DirectoryState& directory_;
  LogWriter& log_;
  Speaker& speaker_;
  StatusLineRedraw& status_;
  DialAnswer answer_;

  int attemptCount_ = 0;
  std::string lastResult_;
  int key_ = noKey;
};

// Tags the entries that the words of text name (decimal 1..100, a non-empty entry),
// clearing all other tags at the first one; other words are passed over. True when at
// least one was tagged.
bool tagEntriesByNumber(std::string_view text, DialTable& table);

}  // namespace dorv
