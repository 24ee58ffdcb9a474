#include "terminal/core/terminal.h"

#include <algorithm>
#include <cstring>

#include "shared/config/config_file.h"
#include "terminal/core/exit_dialog.h"
#include "terminal/core/macro_file.h"
#include "terminal/core/status_line.h"
#include "terminal/core/title_screen.h"
#include "terminal/dialogs/exit_message.h"

namespace dorv {

namespace {

constexpr uint8_t altXScan = 0x2D;
constexpr uint8_t bell = 7;
constexpr int bellHz = 1000;
constexpr int bellTicks = 4;
constexpr int fatalExitStatus = 1;  // a file or a port the program cannot run without
// While a stream arrives the display is offered a refresh this often (in turns); it
// draws at most about 60 times a second however often it is asked.
constexpr uint32_t refreshTurns = 512;

// Waits through the serial driver; a waiting key ends the wait at once.
class DriverIdleWait final : public IdleWait {
 public:
  DriverIdleWait(SerialDriver& driver, Keyboard& keyboard) : driver_(driver), keyboard_(keyboard) {}
  void waitForActivity(int timeoutMillis) override {
    if (keyboard_.keyPressed()) return;
    driver_.waitForByte(timeoutMillis);
  }

 private:
  SerialDriver& driver_;
  Keyboard& keyboard_;
};

}  // namespace

Terminal::Terminal(TerminalParts parts)
    : parts_(std::move(parts)),
      screen_(*parts_.screen),
      clock_(*parts_.clock),
      speaker_(*parts_.speaker),
      idleWait_(parts_.idleWait),
      console_(screen_),
      keyboard_(*parts_.keys),
      windows_(console_, keyboard_, clock_),
      widgets_(windows_, EditorStyle::terminal),
      dialogs_(windows_, widgets_),
      screenWriter_(console_, state_,
                    [this](std::string_view reply) {
                      for (char c : reply) driver_.sendByte(static_cast<uint8_t>(c));
                    }),
      lineNotices_(windows_),
      driver_(clock_, parts_.lines, &lineNotices_),
      lineSink_(driver_),
      log_(config_.logOn, config_.logFileName, clock_, dialogs_),
      capture_(config_.captureOn, config_.captureFileName, log_, dialogs_),
      printer_(parts_.ports, dialogs_),
      modemSender_(lineSink_, clock_, console_, state_.localEcho),
      modemCommands_(modemSender_, dialogs_, log_),
      autoWatch_(config_, state_.autoMatchPos),
      chatWatch_(config_, state_.chatMatchPos) {
  clock_.setBeforeWait([this] { refreshDisplay(true); });
  if (!idleWait_) {
    ownIdleWait_ = std::make_unique<DriverIdleWait>(driver_, keyboard_);
    idleWait_ = ownIdleWait_.get();
  }
}

Terminal::~Terminal() { clock_.setBeforeWait({}); }

StartOutcome Terminal::fatal(std::initializer_list<std::string_view> lines) {
  std::string output;
  for (std::string_view line : lines) {
    console_.write(line);
    console_.write("\r\n");
    output.append(line);
    output += '\n';
  }
  return {false, {}, output, fatalExitStatus};
}

StartOutcome Terminal::portFailure() {
  driver_.closePort();
  console_.window(1, 1, screenColumns, screenRows);
  console_.textColor(7);
  console_.textBackground(0);
  console_.clrScr();
  console_.write("Com Port Fatal Error !!!\r\n");
  std::string error = "Com Port Fatal Error !!!\n";
  if (!driver_.openFailure().empty()) error += "(" + driver_.openFailure() + ")\n";
  // The exit procedure is in place by now, so its farewell follows as at every end.
  showExitScreen(console_, farewellLine());
  return {false, exitOutput(farewellLine()), error + "\n", fatalExitStatus};
}

void Terminal::showTitleScreen() {
  windows_.hideCursor();
  std::memcpy(screen_.videoBuffer.data(), titleScreen().data(), terminalAreaBytes);
  clock_.waitTicks(titleTicks);
  console_.clrScr();
  windows_.showCursor();
}

StartOutcome Terminal::startUp() {
  // Module defaults; the console writes straight into the screen array.
  screenWriter_.resetEmulator();
  macroBlock_.fill(0);
  // Translation tables: identity until loaded.
  for (int i = 0; i < 256; ++i) {
    driver_.setIncomingEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    driver_.setOutgoingEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i));
  }
  if (hooks.loadTranslationTables) hooks.loadTranslationTables();
  console_.textBackground(0);
  console_.clrScr();
  state_ = TerminalState{};
  driver_.resetOnlineClock();

  const MacroReadResult macros = readMacroFile(parts_.directory, macroBlock_);
  if (macros.status == MacroReadStatus::tooShort) {
    StartOutcome out{false, {}, macroReadReport(macros), fatalExitStatus};
    console_.write(out.error);
    return out;
  }

  ConfigReadResult read = readConfigFile(parts_.directory);
  switch (read.status) {
    case ConfigReadStatus::cannotOpen:
      return fatal({"", "Fatal - Dorvane Terminal configuration file missing or dos error.", ""});
    case ConfigReadStatus::cannotRead:
      return fatal({"", "Fatal - Error In Dorvane Terminal configuration file !!!", "",
                    "Please run DorvCfg and configure DorvTerm again !!!", ""});
    case ConfigReadStatus::wrongVersion:
      return fatal({"", "Fatal - Wrong Dorvane Terminal Configuration File Version !!!", "",
                    "Please run DorvCfg and configure DorvTerm again !!!", ""});
    case ConfigReadStatus::ok:
      break;
  }
  config_ = std::move(read.record);

  if (parts_.takeScreen) {
    std::string error;
    if (!parts_.takeScreen(error)) return {false, {}, "dorvterm: " + error + "\n", fatalExitStatus};
  }

  windows_.ApplyPalette(config_);
  driver_.setTranslateIncoming(config_.translateIncoming);
  driver_.setTranslateOutgoing(config_.translateOutgoing);
  screenWriter_.setColorSuppressed(config_.suppressColor);
  if (config_.printerCapture != 0) {
    printer_.setPrinterPort(config_.printerCapture);
    printer_.openPrinterCapture();
  }

  defaultLineSettings_ = {config_.baudRate, config_.parity, config_.stopBits, config_.dataBits,
                          config_.autoBaudChange};
  state_.clearAllowed = true;
  state_.videoBuffer = &screen_.videoBuffer;
  state_.typedChar = 32;
  state_.localEcho = false;

  driver_.setPortBase(portBase(config_.comPort));
  if (driver_.carrierPresent()) driver_.readBackLineSettings(config_);
  const uint8_t lineControl = lineControlByte(config_);

  console_.window(1, 1, screenColumns, screenRows - 1);
  state_.online = false;
  clock_.waitTicks(2);
  state_.online = driver_.carrierPresent();

  showTitleScreen();
  if (config_.logOn) log_.openLogFile();

  state_.carrierPollCount = 498;
  state_.clockRefreshCount = 0;
  state_.chatMatchPos.fill(1);
  state_.lastScanCode = 0;
  state_.bbsName.clear();
  state_.bbsBasePath.clear();

  driver_.resetRing();
  batchNext_ = batchEnd_ = 0;
  if (!driver_.openPort(config_.comPort, static_cast<uint16_t>(config_.baudRate), lineControl)) return portFailure();
  driver_.readBackLineSettings(config_);
  drawStatusLine();

  if (!state_.online) modemCommands_.sendInitString(config_.modemInitString);
  if (config_.captureOn) capture_.openCaptureFile();
  autoWatch_.prepareAutoDownloadStrings();
  watchedStringsChanged();

  lastPollAt_ = lastClockAt_ = clock_.nowMillis();
  return {true, {}, {}, 0};
}

void Terminal::drawStatusLine() {
  StatusLineState s;
  s.comPort = config_.comPort;
  s.baudRate = static_cast<uint16_t>(config_.baudRate);
  s.parity = config_.parity;
  s.dataBits = config_.dataBits;
  s.stopBits = config_.stopBits;
  s.bbsName = state_.bbsName;
  s.online = state_.online;
  std::string script = hooks.runningScriptName ? hooks.runningScriptName() : std::string();
  s.scriptRunning = !script.empty();
  s.scriptName = script;
  s.asciiUploadRunning = hooks.asciiUploadRunning && hooks.asciiUploadRunning();
  s.clockHours = driver_.onlineClock().hours();
  s.clockMinutes = driver_.onlineClock().minutes();
  dorv::drawStatusLine(console_, s);
}

void Terminal::drawClock() {
  dorv::drawClock(console_, driver_.onlineClock().hours(), driver_.onlineClock().minutes());
}

void Terminal::confirmExit() { dorv::confirmExit(windows_, widgets_, state_); }

void Terminal::refreshDisplay(bool force) {
  if (parts_.refreshDisplay) parts_.refreshDisplay(force);
}

inline bool Terminal::takeReceivedByte(uint8_t& byte) {
  if (batchNext_ == batchEnd_) {
    batchNext_ = 0;
    batchEnd_ = driver_.receiveBytes(batch_.data(), batch_.size());
    if (batchEnd_ == 0) return false;
  }
  byte = batch_[batchNext_++];
  return true;
}

std::size_t Terminal::takeReceivedWaiting(uint8_t* out, std::size_t max) {
  const std::size_t n = std::min(max, receivedWaiting());
  std::memcpy(out, batch_.data() + batchNext_, n);
  batchNext_ += n;
  return n;
}

void Terminal::chatStringComplete(int slot) {
  console_.textBackground(0);
  console_.clrScr();
  for (uint8_t c : {uint8_t{0x1B}, uint8_t{0x5B}, uint8_t{0x34}, uint8_t{0x30}, uint8_t{0x6D}}) screenWriter_.writeReceived(c);
  console_.write(config_.chatStrings[static_cast<std::size_t>(slot - 1)]);
}

void Terminal::watchedStringsChanged() {
  watchedFirstByte_.fill(false);
  for (const ProtocolEntry& protocol : config_.protocols)
    if (!protocol.autoDownloadString.empty())
      watchedFirstByte_[static_cast<uint8_t>(protocol.autoDownloadString[0])] = true;
  for (const std::string& chat : config_.chatStrings)
    if (!chat.empty()) watchedFirstByte_[static_cast<uint8_t>(chat[0])] = true;
  watchPartial_ = true;  // the next byte goes through every watcher
}

inline void Terminal::processReceivedByte(uint8_t byte) {
  state_.rxByte = byte;
  if (watchPartial_ || watchedFirstByte_[byte]) {
    for (int protocol : autoWatch_.feed(state_.rxByte, state_.online))
      if (hooks.automaticDownload) hooks.automaticDownload(protocol);
    for (int slot : chatWatch_.feed(state_.rxByte)) chatStringComplete(slot);
    watchPartial_ = std::any_of(state_.autoMatchPos.begin(), state_.autoMatchPos.end(), [](uint8_t p) { return p != 1; }) ||
                    std::any_of(state_.chatMatchPos.begin(), state_.chatMatchPos.end(), [](uint8_t p) { return p != 1; });
  }
  if (hooks.fastMenuByte) hooks.fastMenuByte(state_.rxByte);
  state_.screenCleared = false;
  state_.charShown = false;
  if (state_.rxByte == bell && config_.soundsOn) speaker_.tone(bellHz, bellTicks);
  screenWriter_.writeReceived(state_.rxByte);
  if (state_.charShown) {
    const uint8_t shown = state_.shownChar;
    if (hooks.scriptOnText) hooks.scriptOnText(shown);
    if (printer_.printerCaptureOn()) printer_.printByte(shown);
    if (config_.captureOn) capture_.captureByte(shown);
    if (hooks.recordBackScroll) hooks.recordBackScroll(shown);
  }
  if (!state_.clearAllowed && state_.screenCleared) state_.clearAllowed = true;
}

void Terminal::typedKeyToLine() {
  state_.lastScanCode = 0;
  state_.typedChar = keyboard_.readKey();
  if (state_.typedChar == 0) {
    state_.lastScanCode = keyboard_.readKey();
    return;
  }
  driver_.sendByte(state_.typedChar);
  if (state_.localEcho) console_.writeChar(state_.typedChar);
}

bool Terminal::idleStep() {
  state_.lastScanCode = noScanCode;
  if (hooks.scriptOnIdle) hooks.scriptOnIdle();
  bool acted = false;
  if (hooks.asciiUploadRunning && hooks.asciiUploadRunning()) {
    acted = true;
    if (hooks.asciiUploadStep) hooks.asciiUploadStep();
    if (keyboard_.keyPressed() && (keyboard_.readKeyWord() & 0xFF) == 27 && hooks.stopAsciiUpload)
      hooks.stopAsciiUpload();
  } else if (keyboard_.keyPressed()) {
    acted = true;
    if (hooks.handleKey)
      hooks.handleKey();
    else
      typedKeyToLine();
  }
  if (state_.lastScanCode == altXScan) confirmExit();
  return acted;
}

void Terminal::pollCarrier() {
  const bool carrier = driver_.carrierPresent();
  if (carrier != state_.online) {
    state_.online = carrier;
    if (config_.logOn) log_.writeLogLine(carrier ? "Modem Online" : "Modem Offline");
    driver_.resetOnlineClock();
    driver_.readBackLineSettings(config_);
    drawStatusLine();
    drawClock();
    activitySinceRefresh_ = true;
  }
  state_.carrierPollCount = 0;
  lastPollAt_ = clock_.nowMillis();
  if (parts_.endRequested && parts_.endRequested()) state_.exitRequested = true;
}

void Terminal::refreshClock() {
  state_.clockRefreshCount = 0;
  drawClock();
  lastClockAt_ = clock_.nowMillis();
  // The pause after a refresh is a short rest for an idle line only: bytes waiting are
  // shown at once.
  if (receivedWaiting() == 0) {
    refreshDisplay(true);
    idleWait_->waitForActivity(static_cast<int>(tickMillis));
  }
}

void Terminal::waitWhileIdle() {
  if (activitySinceRefresh_) {
    refreshDisplay(true);
    activitySinceRefresh_ = false;
  }
  int64_t now = clock_.nowMillis();
  const int64_t untilPoll = lastPollAt_ + carrierPollMillis - now;
  const int64_t untilClock = lastClockAt_ + clockRefreshMillis - now;
  const int64_t wait = std::clamp<int64_t>(std::min<int64_t>({idleWaitMillis, untilPoll, untilClock}), 0, idleWaitMillis);
  if (wait > 0) idleWait_->waitForActivity(static_cast<int>(wait));
  if (parts_.endRequested && parts_.endRequested()) state_.exitRequested = true;
  // Time spent asleep counts as the turns the loop would have made meanwhile.
  now = clock_.nowMillis();
  if (now - lastPollAt_ >= carrierPollMillis)
    state_.carrierPollCount = std::max<uint16_t>(state_.carrierPollCount, carrierPollTurns - 1);
  if (now - lastClockAt_ >= clockRefreshMillis)
    state_.clockRefreshCount = std::max<uint16_t>(state_.clockRefreshCount, clockRefreshTurns - 1);
}

void Terminal::turn() {
  if (!state_.commandLineDialDone && !parts_.arguments.empty()) {
    if (hooks.dialFromCommandLine)
      hooks.dialFromCommandLine();
    else
      state_.commandLineDialDone = true;
  }
  ++state_.carrierPollCount;
  ++state_.clockRefreshCount;
  if (hooks.scriptStep) hooks.scriptStep();
  if (state_.clockRefreshCount >= clockRefreshTurns) refreshClock();
  if (state_.carrierPollCount >= carrierPollTurns) pollCarrier();

  uint8_t byte;
  if (takeReceivedByte(byte)) {
    processReceivedByte(byte);
    byteShown();
    return;
  }
  if (idleStep()) {
    activitySinceRefresh_ = true;
    return;
  }
  if (!state_.exitRequested) waitWhileIdle();
}

inline void Terminal::byteShown() {
  activitySinceRefresh_ = true;
  if (++turnsSinceRefresh_ >= refreshTurns) {
    turnsSinceRefresh_ = 0;
    refreshDisplay(false);
  }
}

void Terminal::plainByteTurns() {
  if (hooks.scriptStep || (!state_.commandLineDialDone && !parts_.arguments.empty())) return;
  // A turn whose counts stay below both thresholds does nothing but take the next byte.
  int plain = std::min(carrierPollTurns - 1 - state_.carrierPollCount, clockRefreshTurns - 1 - state_.clockRefreshCount);
  while (plain-- > 0 && batchNext_ != batchEnd_ && !state_.exitRequested) {
    ++state_.carrierPollCount;
    ++state_.clockRefreshCount;
    processReceivedByte(batch_[batchNext_++]);
    byteShown();
  }
}

void Terminal::run() {
  while (!state_.exitRequested) {
    turn();
    // The turns after it that would only take a byte already waiting run here at once,
    // exactly as turn would run them.
    plainByteTurns();
  }
}

std::string Terminal::endProgram() {
  if (hooks.stopScript) hooks.stopScript();
  driver_.closePort();
  if (config_.captureOn) capture_.closeCaptureFile();
  if (config_.logOn) log_.closeLogFile();
  if (printer_.printerCaptureOn()) printer_.closePrinterCapture();
  showExitScreen(console_, farewellLine());
  refreshDisplay(true);
  return exitOutput(farewellLine());
}

}  // namespace dorv
