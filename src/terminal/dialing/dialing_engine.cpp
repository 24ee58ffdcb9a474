#include "terminal/dialing/dialing_engine.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "terminal/dialing/phone_file.h"
#include "terminal/serial/line_control.h"

namespace dorv {
namespace {

constexpr int esc = 27, space = ' ';
constexpr int redialX1 = 10, redialY1 = 3, redialX2 = 69, redialY2 = 20;
constexpr int statusFieldEnd = 59;  // fields are filled with blanks up to this column
constexpr int connectWaitSteps = 37;
constexpr int attemptStartTicks = 18;
constexpr int runEndTicks = 10;
constexpr std::size_t resultFieldWidth = 36;  // columns 24 to 59 of the redial window

bool isDelete(int key) { return key == 'D' || key == 'd'; }
bool isPauseTime(int key) { return key == 'P' || key == 'p'; }
bool isDialTime(int key) { return key == 'T' || key == 't'; }
bool endsDialLoop(int key) { return key == esc || key == space || isDelete(key); }
// P and T cut the current second's polls short but leave the dial loop running; Esc, Space and D
// end both.
bool endsDialPolls(int key) { return endsDialLoop(key) || isPauseTime(key) || isDialTime(key); }

CharSet digitsOnly() { return CharSet::range('0', '9'); }

// A decimal number from 1 to the largest signed 16-bit value, else nothing.
int positiveInt16(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is not part of the number, so "12a" gives 0
  // because ptr falls short of the end. "40000" parses but exceeds 32767 and also gives 0, which
  // askTime reads as no new value.
  if (text.empty() || ec != std::errc() || ptr != end) return 0;
  return value > 0 && value <= std::numeric_limits<int16_t>::max() ? value : 0;
}

// The entry a word names: a decimal number 1..100, else 0.
int entryNumber(std::string_view word) {
  int value = 0;
  const auto* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end) return 0;
  // The upper limit also keeps typed numbers away from entry 101, which dialAttempt accepts but
  // the queue does not visit.
  return value >= 1 && value <= dialLimit ? value : 0;
}

void trimTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

std::string_view outcomeWord(DialOutcome outcome) {
  switch (outcome) {
    case DialOutcome::connect:
      return "Connect";
    case DialOutcome::escape:
      return "Escape";
    case DialOutcome::remove:
      return "Delete";
    case DialOutcome::cycle:
      break;
  }
  return "Cycle";
}

bool tagEntriesByNumber(std::string_view text, DialTable& table) {
  bool taken = false;
  std::size_t start = 0;
  // For "3 17 200" the words start at 0, 2 and 5; no blank follows the last one, so stop becomes
  // 8, start 9, and the loop ends. Doubled blanks give empty words, which count as 0 and are
  // passed over.
  while (start <= text.size()) {
    std::size_t stop = text.find(' ', start);
    if (stop == std::string_view::npos) stop = text.size();
    const int number = entryNumber(text.substr(start, stop - start));
    if (number != 0 && !isEmptyEntry(table.entry(number))) {
      // The old tags go only when the first usable number turns up, so text without one leaves the
      // tagging as it was.
      if (!taken) table.untagAll();
      taken = true;
      table.entry(number).tagged = 1;
    }
    start = stop + 1;
  }
  return taken;
}

DialingEngine::DialingEngine(WindowLibrary& windows, InputWidgets& widgets, ModemLine& line,
                             ModemStringSender& sender, ConfigRecord& config, const DefaultLineSettings& lineDefaults,
                             CallState& call, DirectoryState& directory, LogWriter& log, Speaker& speaker,
                             StatusLineRedraw& status)
    : windows_(windows),
      widgets_(widgets),
      line_(line),
      sender_(sender),
      config_(config),
      lineDefaults_(lineDefaults),
      call_(call),
      directory_(directory),
      log_(log),
      speaker_(speaker),
      status_(status),
      answer_(config) {}

void DialingEngine::applyLineSettings() {
  // If the driver refuses the settings, the record keeps the ones asked for and the status line is
  // not redrawn. Otherwise the record takes what the line really runs at before the drawing.
  if (!line_.openPort(config_.comPort, static_cast<uint16_t>(config_.baudRate), lineControlByte(config_))) return;
  line_.readBackLineSettings(config_);
  status_.drawStatusLine();
}

// The redial texts are placed relative to the selected console window, so this has to run again
// whenever a popup or the status line has changed the selection.
void DialingEngine::selectRedialArea() { windows_.console().window(redialX1, redialY1, redialX2, redialY2); }

void DialingEngine::openRedialWindow() {
  windows_.hideCursor();
  windows_.openPopup(redialX1, redialY1, redialX2, redialY2, "[ R E D I A L ]");
  attemptCount_ = 0;
  lastResult_.clear();
  const uint8_t normal = windows_.palette().normal();
  const uint8_t capital = windows_.palette().capital();
  windows_.writeAt(3, 3, "Attempt #", normal);
  windows_.writeAt(30, 3, "Press: ", normal);
  windows_.writeAt(37, 3, "T", capital);
  windows_.writeAt(38, 3, " to change dial time", normal);
  windows_.writeAt(37, 4, "D", capital);
  windows_.writeAt(38, 4, " to delete from list", normal);
  windows_.writeAt(37, 5, "P", capital);
  windows_.writeAt(38, 5, " to change pause time", normal);
  windows_.writeAt(3, 7, "Currently Dialing:", normal);
  windows_.writeAt(3, 9, "               at:", normal);
  windows_.writeAt(3, 12, "Last Attempt Result:", normal);
  windows_.writeAt(3, 16, "       <Space> Cycle To Next Number - <Esc> Exit", normal);
}

void DialingEngine::showStatus(std::string_view number, std::string_view label, std::string_view result, int count) {
  const uint8_t normal = windows_.palette().normal();
  const uint8_t select = windows_.palette().select();
  auto field = [&](int x, int y, std::string text) {
    // A long address is cut where the field ends, inside the frame.
    if (x + static_cast<int>(text.size()) > statusFieldEnd + 1) text.resize(static_cast<std::size_t>(statusFieldEnd + 1 - x));
    windows_.writeAt(x, y, text, select);
    const int after = x + static_cast<int>(text.size());
    if (after <= statusFieldEnd)
      windows_.writeAt(after, y, std::string(static_cast<std::size_t>(statusFieldEnd - after + 1), ' '), normal);
  };
  const std::string attempt = std::to_string(attemptCount_);
  windows_.writeAt(13, 3, attempt, select);
  windows_.writeAt(13 + static_cast<int>(attempt.size()), 3, std::string(9, ' '), normal);
  field(22, 7, std::string(label) + " ... " + std::to_string(count));
  field(22, 9, std::string(number));
  field(24, 12, std::string(result));
}

// Waits before it looks, which is what gives the polling loops their pace. A key that arrives as 0
// has a second byte, which is read and dropped, leaving a 0 that matches no command. Without a
// key, key_ keeps its former value, so callers must clear it themselves.
bool DialingEngine::pollKey() {
  windows_.pauseTicks(pollTicks);
  Keyboard& keyboard = windows_.keyboard();
  if (!keyboard.keyPressed()) return false;
  const uint8_t key = keyboard.readKey();
  if (key == 0) keyboard.readKey();
  key_ = key;
  return true;
}

void DialingEngine::askTime(bool pause, ConfigRecord& saved) {
  {
    PopupWindow window(windows_, 25, 10, 57, 14, pause ? "[ REDIAL TIME ]" : "[ DIAL TIME ]");
    windows_.writeAt(3, 3, pause ? "Enter New ReDial Time: " : "Enter New Dial Time: ", windows_.palette().normal());
    int16_t& value = pause ? config_.redialPause : config_.dialTime;
    std::string text = std::to_string(value);
    widgets_.EditLine(5, 5, digitsOnly(), text);
    windows_.hideCursor();
    // An empty, zero or too large entry leaves the old time standing. An accepted one goes into
    // the saved copy as well, because an attempt that does not connect puts that copy back over
    // config_.
    if (const int entered = positiveInt16(text); entered != 0) {
      value = static_cast<int16_t>(entered);
      (pause ? saved.redialPause : saved.dialTime) = value;
    }
  }
  selectRedialArea();
}

void DialingEngine::readAnswer() {
  // What the line carries in a second, ten bits a byte.
  const int budget = portSpeed(static_cast<uint16_t>(config_.baudRate)) / 10;
  for (int taken = 0; taken < budget && line_.byteAvailable() && answer_.takes(line_.peekByte()); ++taken)
    answer_.feed(line_.receiveByte(), lastResult_);
}

bool DialingEngine::boardByteWaiting() {
  readAnswer();
  return line_.byteAvailable() && !answer_.takes(line_.peekByte());
}

// A failure whose modem said why before its failure string shows and logs the reason.
void DialingEngine::takeFailureReason(const DialEntry& entry) {
  const std::string& reason = answer_.reason();
  if (!answer_.matcher().failed() || reason.empty()) return;
  const std::string failure = lastResult_;
  const std::size_t room = resultFieldWidth > failure.size() + 3 ? resultFieldWidth - failure.size() - 3 : 0;
  lastResult_ = reason.substr(0, room) + " - " + failure;
  log_.writeLogLine("Dial Failed: " + entry.name + ": " + reason);
}

DialOutcome DialingEngine::dialAttempt(int number) {
  const DialEntry entry = directory_.table.entry(number);
  Keyboard& keyboard = windows_.keyboard();

  ConfigRecord saved = config_;
  config_.baudRate = static_cast<int16_t>(entry.baudRate);
  config_.parity = entry.parity;
  config_.dataBits = entry.dataBits;
  config_.stopBits = entry.stopBits;
  config_.autoBaudChange = entry.autoBaud;
  if (!call_.online) applyLineSettings();

  status_.drawStatusClock();
  windows_.hideCursor();
  selectRedialArea();

  answer_.reset();

  ++attemptCount_;
  showStatus(entry.phoneNumber, entry.name, lastResult_, config_.dialTime);
  windows_.pauseTicks(attemptStartTicks);

  line_.setCallPassword(entry.password);
  sender_.sendModemString(config_.dialPrefix, ModemEcho::none);
  sender_.sendModemString(entry.phoneNumber, ModemEcho::none);
  sender_.sendModemString(config_.dialSuffix, ModemEcho::none);

  line_.discardReceived();
  keyboard.discardWaiting();
  key_ = noKey;

  const DialMatcher& matcher = answer_.matcher();
  int counter = config_.dialTime;
  while (counter >= 0 && !endsDialLoop(key_) && !matcher.matched()) {
    showStatus(entry.phoneNumber, entry.name, lastResult_, counter);
    readAnswer();
    if (matcher.failed()) takeFailureReason(entry);
    --counter;
    for (int poll = 0; poll < pollsPerSecond; ++poll)
      if (pollKey() && endsDialPolls(key_)) break;
    if (isPauseTime(key_) || isDialTime(key_)) {
      askTime(isPauseTime(key_), saved);
      key_ = noKey;
    }
  }

  if (counter < 0) {
    lastResult_ = "Time Elapsed Without Connection";
    sender_.sendModemString(config_.dialCancelString, ModemEcho::none);
  }

  if (key_ != esc && !isDelete(key_) && !matcher.connected()) {
    if (key_ == space) {
      sender_.sendModemString(config_.dialCancelString, ModemEcho::none);
      lastResult_ = "Interrupted By User.";
    }
    key_ = noKey;
    for (int pause = config_.redialPause; pause >= 0; --pause) {
      showStatus(entry.phoneNumber, "Redial Time", lastResult_, pause);
      for (int poll = 0; poll < pollsPerSecond; ++poll) {
        if (!pollKey()) continue;
        if (key_ == esc || key_ == space) break;
        if (isPauseTime(key_) || isDialTime(key_)) askTime(isPauseTime(key_), saved);
      }
      if (endsDialLoop(key_)) break;
    }
  }

  DialOutcome outcome = DialOutcome::cycle;
  if (isDelete(key_)) {
    sender_.sendModemString(config_.dialCancelString, ModemEcho::none);
    lastResult_ = "Deleted By User.";
    outcome = DialOutcome::remove;
  }
  if (key_ == space) {
    sender_.sendModemString(config_.dialCancelString, ModemEcho::none);
    lastResult_ = "Interrupted By User.";
  }
  if (matcher.connected()) {
    const std::string& matched = config_.connectStrings[static_cast<std::size_t>(matcher.connectIndex() - 1)];
    showStatus(entry.phoneNumber, entry.name, matched, 0);
    if (config_.autoBaudChange) {
      config_.baudRate = static_cast<int16_t>(connectSpeed(matcher.connectIndex()));
      applyLineSettings();
    }
    log_.writeLogLine("Connected To: " + entry.name + " At " + std::to_string(config_.baudRate) + " Baud");
    line_.resetOnlineClock();
    selectRedialArea();  // the status line, redrawn for the new speed, took the window
    windows_.writeAt(3, 16, "        Connect !!! Press Any Key To Continue.    ", windows_.palette().normal());
    playConnectTune();
    // The board may speak first (a greeting, a terminal probe): its bytes end the wait.
    for (int step = 0; step < connectWaitSteps && !keyboard.keyPressed() && !boardByteWaiting(); ++step)
      windows_.pauseTicks(pollTicks);
    keyboard.discardWaiting();
    key_ = noKey;
    outcome = DialOutcome::connect;
  } else {
    saved.dialTime = config_.dialTime;
    saved.redialPause = config_.redialPause;
    config_ = saved;
    applyLineSettings();
  }
  if (key_ == esc) {
    sender_.sendModemString(config_.dialCancelString, ModemEcho::none);
    outcome = DialOutcome::escape;
  }
  windows_.useNormalColors();
  return outcome;
}

// A tag is held both in the table and in savedTags, and both have to lose it.
void DialingEngine::untag(int number) {
  directory_.table.entry(number).tagged = 0;
  directory_.savedTags.clearTag(number);
}

void DialingEngine::endRun(DialOutcome outcome) {
  if (outcome != DialOutcome::connect) {
    windows_.hideCursor();
    windows_.pauseTicks(runEndTicks);
    line_.discardReceived();
  }
  windows_.restoreScreen();
}

DialRunResult DialingEngine::runDialQueue(int currentEntry) {
  openRedialWindow();
  DialTable& table = directory_.table;
  DialRunResult result;
  if (!table.anyTagged()) {
    do {
      result.outcome = dialAttempt(currentEntry);
    } while (result.outcome == DialOutcome::cycle);
    if (result.outcome == DialOutcome::remove) directory_.savedTags.clearTag(currentEntry);
    if (result.connected()) result.entry = currentEntry;
  } else {
    for (int number = 1;; number = number % dialLimit + 1) {
      if (table.entry(number).tagged == 0) continue;
      result.outcome = dialAttempt(number);
      if (result.outcome == DialOutcome::escape) break;
      if (result.outcome == DialOutcome::cycle) continue;
      untag(number);
      if (result.connected()) {
        result.entry = number;
        break;
      }
      if (!table.anyTagged()) {
        windows_.hideCursor();
        windows_.pauseTicks(attemptStartTicks);
        windows_.showCursor();
        result.outcome = DialOutcome::escape;
        result.noneLeft = true;
        break;
      }
    }
  }
  if (result.connected()) {
    const DialEntry& entry = table.entry(result.entry);
    if (!entry.dataFile.empty()) {
      result.screenDatabase = entry.dataFile;
      result.screenDatabasePath = joinPath(config_.bbsDataPath, entry.dataFile);
    }
    result.password = entry.password.substr(0, dialField::password);
    result.logOnScript = entry.logOnScript;
    result.phoneNumber = entry.phoneNumber;
  }
  endRun(result.outcome);
  return result;
}

bool DialingEngine::tagEntryNumbers(std::string_view text) { return tagEntriesByNumber(text, directory_.table); }

bool DialingEngine::promptEntryNumbers(char typedDigit) {
  std::string text;
  {
    PopupWindow window(windows_, 10, 10, 70, 14, "[ DIAL ENTRIES NUMBER ]");
    windows_.writeAt(3, 3, "Enter Entries Numbers To Dial:", windows_.palette().normal());
    // The digit goes back to the keyboard before the editor starts, so that the editor reads it as
    // its first key. Esc empties the text, which then tags nothing and leaves the old tags
    // standing.
    windows_.keyboard().unreadKey(static_cast<uint8_t>(typedDigit));
    widgets_.EditLine(254, 24, digitsOnly().add(' '), text);
    trimTrailingSpaces(text);
    if (widgets_.editEscaped()) text.clear();
  }
  return tagEntryNumbers(text);
}

bool DialingEngine::promptEntryNumbers(std::span<const std::string> arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += argument + " ";
  {
    PopupWindow window(windows_, 10, 10, 70, 14, "[ DIAL ENTRIES NUMBER ]");
    windows_.writeAt(3, 3, "Enter Entries Numbers To Dial:", windows_.palette().normal());
    // Only the first 24 characters are shown, but the whole text is used for tagging.
    windows_.writeAt(33, 3, text.substr(0, 24), windows_.palette().normal());
    windows_.pauseTicks(runEndTicks);
    trimTrailingSpaces(text);
  }
  return tagEntryNumbers(text);
}

DialOutcome DialingEngine::manualDial() {
  std::string number;
  windows_.showCursor();
  {
    PopupWindow window(windows_, 10, 10, 50, 17, "[ MANUAL DIALING ]");
    const uint8_t normal = windows_.palette().normal();
    windows_.writeAt(3, 6, "<ENTER> Only To Cancel.", normal);
    windows_.writeAt(3, 3, "Enter The Number To Dial: ", normal);
    widgets_.EditLine(30, 10, CharSet::printable(), number);
    windows_.hideCursor();
    if (widgets_.editEscaped()) number.clear();
  }
  if (number.empty()) {
    windows_.showCursor();
    return DialOutcome::escape;
  }

  openRedialWindow();
  log_.writeLogLine("Manually Dialing: " + number);
  DialOutcome outcome = DialOutcome::cycle;
  DialEntry& scratch = directory_.table.entry(scratchEntry);
  while (outcome == DialOutcome::cycle) {
    scratch = DialEntry{};
    scratch.name = "Manualy Entered";
    // Never written to a phone file: the whole number typed is dialled.
    scratch.phoneNumber = number;
    scratch.dataBits = config_.dataBits;
    scratch.stopBits = config_.stopBits;
    scratch.parity = config_.parity;
    scratch.autoBaud = config_.autoBaudChange;
    scratch.baudRate = static_cast<uint16_t>(lineDefaults_.baudRate);
    outcome = dialAttempt(scratchEntry);
  }
  endRun(outcome);
  windows_.showCursor();
  return outcome;
}

void DialingEngine::playConnectTune() {
  // With sound off this returns at once, and the connect notice goes straight to its wait for a
  // key.
  if (!config_.soundsOn) return;
  for (int i = 0; i < 8; ++i) {
    speaker_.tone(1500, pollTicks);
    speaker_.tone(2000, pollTicks);
  }
  speaker_.silence();
}

}  // namespace dorv
