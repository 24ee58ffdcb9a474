#include "terminal/core/terminal.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/pc/companion_program.h"
#include "platform/pc/printable_text.h"
#include "shared/config/config_file.h"
#include "terminal/core/call_end.h"
#include "terminal/core/exit_dialog.h"
#include "terminal/session/macro_file.h"
#include "terminal/core/status_line.h"
#include "terminal/core/title_screen.h"
#include "terminal/dialogs/exit_message.h"

namespace dorv {

namespace {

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

// The buffers allocated at start-up, which the shell's swap writes out and reads back.
SwappableArea startUpBuffers(WindowLibrary& windows, CaptureFile& capture, MacroBlock& macros, BackScroll& backScroll) {
  SwappableArea area;
  for (VideoBuffer& level : windows.levelBuffers()) area.emplace_back(level);
  area.emplace_back(capture.block());
  area.emplace_back(macros);
  area.emplace_back(backScroll.storage());
  return area;
}

std::string absoluteDirectory(const std::string& directory) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(directory, error).lexically_normal();
  if (error) return directory;
  // "/home/x/" has an empty last name, so its parent, "/home/x", is the same directory without the
  // slash. The root "/" has no relative part and is left alone.
  if (absolute.has_relative_path() && absolute.filename().empty()) absolute = absolute.parent_path();  // "dir/"
  return absolute.string();
}

}  // namespace

Terminal::Terminal(TerminalParts parts)
    : parts_(std::move(parts)),
      programRunner_(parts_.programRunner ? *parts_.programRunner : noPrograms()),
      screen_(*parts_.screen),
      clock_(*parts_.clock),
      speaker_(*parts_.speaker),
      display_(driver_, parts_.display ? *parts_.display : noDisplay()),
      idleWait_(parts_.idleWait),
      console_(screen_),
      keyboard_(*parts_.keys),
      windows_(console_, keyboard_, clock_, display_),
      widgets_(windows_, EditorStyle::terminal),
      dialogs_(windows_, widgets_),
      screenWriter_(console_,
                    [this](std::string_view reply) {
                      for (char c : reply) driver_.sendByte(static_cast<uint8_t>(c));
                    }),
      lineNotices_(windows_),
      driver_(clock_, parts_.lines, &lineNotices_),
      lineSink_(driver_),
      log_(config_.logOn, config_.logFileName, clock_, dialogs_),
      capture_(config_.captureOn, config_.captureFileName, log_, dialogs_),
      printer_(parts_.ports, dialogs_),
      modemSender_(lineSink_, clock_, console_, call_.localEcho, display_),
      modemCommands_(modemSender_, dialogs_, log_),
      statusLine_(console_, config_, call_, driver_.onlineClock(), script_),
      chooser_(windows_, parts_.fileSearch ? *parts_.fileSearch : diskSearch_),
      fastMenus_(windows_, call_, config_, screenWriter_),
      transfers_(windows_, widgets_, config_, log_, speaker_, driver_, lineSink_, modemSender_, statusLine_,
                 &programRunner_, [this](uint8_t* out, std::size_t max) { return takeReceivedWaiting(out, max); },
                 absoluteDirectory(parts_.directory)),
      script_(ScriptRunnerParts{config_, call_.entryPassword, modemSender_, lineSink_, clock_, keyboard_, dialogs_,
                                chooser_, scriptTransfers_, statusLine_, display_}),
      watchers_(config_, state_, driver_, console_, screenWriter_,
                parts_.automaticDownload ? parts_.automaticDownload : &transfers_),
      shownCopies_(config_, script_, printer_, capture_, backScroll_),
      music_(speaker_, clock_, config_.soundsOn),
      chain_(config_, call_, speaker_, watchers_, fastMenus_, screenWriter_, shownCopies_, console_, clock_, music_),
      callCommands_(windows_, widgets_, chooser_, driver_, modemSender_, config_, defaultLineSettings_, call_,
                    carrierPollRequests_, log_, speaker_, statusLine_, fastMenus_, script_, parts_.ports,
                    screenWriter_),
      commandLineDial_(parts_.commandLineDial ? parts_.commandLineDial : &callCommands_),
      swap_(startUpBuffers(windows_, capture_, macroBlock_, backScroll_), parts_.ports.emsKilobytes, programRunner_),
      shell_(windows_, config_, log_, programRunner_, swap_, InterpreterEnvironment::fromProcess(),
             absoluteDirectory(parts_.directory)),
      configurationCommands_(windows_, config_, log_, programRunner_, driver_, screenWriter_, defaultLineSettings_,
                             watchers_, statusLine_, absoluteDirectory(parts_.directory),
                             companionProgram(configurationProgramName)),
      screenImage_(windows_, config_.imageFileName),
      backScrollViewer_(backScroll_, windows_, widgets_, screenImage_, transfers_),
      chatCopies_(shownCopies_),
      chat_(windows_, screenWriter_, chatReceived_, lineSink_, chatCopies_, log_, speaker_, config_.soundsOn),
      macroSender_(macroBlock_, modemSender_),
      macroEditor_(macroBlock_, windows_, widgets_, parts_.directory),
      translation_(driver_, windows_, widgets_, parts_.directory),
      toggles_(call_, config_, dialogs_, log_, screenWriter_),
      help_(windows_, clock_, statusLine_),
      terminalModem_(modemCommands_, call_, carrierPollRequests_, config_,
                     HangUpFollowUp{[this] { driver_.readBackLineSettings(config_); }, [this] { statusLine_.draw(); }}),
      commandContext_{commands_, state_,        call_,       config_,      windows_,    widgets_,
                      console_,  screenWriter_, driver_,     modemSender_, terminalModem_, statusLine_,
                      toggles_,  chain_,        help_,         log_,        capture_,     printer_,    fastMenus_,
                      chooser_,  script_,       callCommands_, shell_,     carrierPollRequests_, configurationCommands_, transfers_,
                      screenImage_, backScrollViewer_, chat_, macroSender_, macroEditor_, translation_},
      dispatch_(call_, config_, keyboard_, lineSink_, console_, commands_),
      scriptTransfers_(config_, toggles_, transfers_.programs(), transfers_.asciiUpload(), transfers_) {
  statusLine_.showAsciiUpload(transfers_.asciiUpload());
  // A directory search that breaks down part-way leaves nothing to trust: the terminal
  // ends as after Alt-X, closing the line's port and the session's files.
  chooser_.setSearchBrokeDown([this] { state_.exitRequested = true; });
  if (!idleWait_) {
    ownIdleWait_ = std::make_unique<DriverIdleWait>(driver_, keyboard_);
    idleWait_ = ownIdleWait_.get();
  }
}

Terminal::~Terminal() = default;

StartOutcome Terminal::fatal(std::initializer_list<std::string_view> lines) {
  std::string output;
  for (std::string_view line : lines) {
    console_.write(line);
    console_.write("\r\n");
    output.append(line);
    output += '\n';
  }
  // The screen got CR LF line ends, this copy LF alone. It goes into the error field, and the
  // farewell field stays empty because no exit screen was shown.
  return {false, {}, output, fatalExitStatus};
}

StartOutcome Terminal::portFailure() {
  driver_.closePort();
  // startUp has already narrowed the window to leave out the status row, so the full screen is set
  // again before clearing; otherwise row 25 would keep its old contents.
  console_.window(1, 1, screenColumns, screenRows);
  console_.textColor(7);
  console_.textBackground(0);
  console_.clrScr();
  console_.write("Com Port Fatal Error !!!\r\n");
  std::string error = "Com Port Fatal Error !!!\n";
  // The driver's own reason goes only into the error text, not onto the screen.
  if (!driver_.openFailure().empty()) error += "(" + driver_.openFailure() + ")\n";
  // The exit procedure is in place by now, so its farewell follows as at every end.
  showExitScreen(console_, farewellLine());
  return {false, exitOutput(farewellLine()), error + "\n", fatalExitStatus};
}

// The image is copied straight into the video buffer, past the console, so the forced refresh has
// to come before the wait for the title to be seen. clrScr then clears only the current window,
// which startUp has set to the rows above the status line.
void Terminal::showTitleScreen() {
  windows_.hideCursor();
  std::memcpy(screen_.videoBuffer.data(), titleScreen().data(), terminalAreaBytes);
  refreshDisplay(true);
  clock_.waitTicks(titleTicks);
  console_.clrScr();
  windows_.showCursor();
}

StartOutcome Terminal::startUp() {
  // The translation tables come first, before the configuration says whether they are on.
  translation_.load();
  // Module defaults; the console writes straight into the screen array.
  screenWriter_.resetEmulator();
  screenWriter_.setIceColorsAtStart(parts_.ports.iceColors);
  macroBlock_.fill(0);
  backScroll_.resetBackScroll();
  console_.textBackground(0);
  console_.clrScr();
  state_ = TerminalState{};
  call_ = CallState{};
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
      return fatal({"", "Fatal - Dorvane Terminal configuration file missing or dos error.", "",
                    "Run dorvcfg in this directory to make dorvterm.cfg, then start dorvterm again.", ""});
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
  // Nothing is opened or sent before the user can see it.
  if (!windowFits()) return {false, exitOutput(farewellLine()), {}, 0};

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
  screenWriter_.setClearAllowed(true);
  call_.localEcho = false;

  driver_.setPortBase(portBase(config_.comPort));
  if (driver_.carrierPresent()) driver_.readBackLineSettings(config_);
  const uint8_t lineControl = lineControlByte(config_);

  console_.window(1, 1, screenColumns, screenRows - 1);
  call_.online = false;
  refreshDisplay(true);
  clock_.waitTicks(2);
  call_.online = driver_.carrierPresent();

  showTitleScreen();
  if (config_.logOn) log_.openLogFile();

  state_.carrierPollCount = 498;
  state_.clockRefreshCount = 0;
  state_.chatMatchPos.fill(1);
  call_.bbsName.clear();
  call_.bbsBasePath.clear();

  driver_.resetRing();
  batchNext_ = batchEnd_ = 0;
  if (!driver_.openPort(config_.comPort, static_cast<uint16_t>(config_.baudRate), lineControl)) return portFailure();
  driver_.readBackLineSettings(config_);
  usePortOptions();
  drawStatusLine();

  if (!call_.online) modemCommands_.sendInitString(config_.modemInitString);
  if (config_.captureOn) capture_.openCaptureFile();
  watchers_.prepareAutoDownloadStrings();
  watchers_.watchedStringsChanged();

  lastPollAt_ = lastClockAt_ = clock_.nowMillis();
  return {true, {}, {}, 0};
}

bool Terminal::windowFits() {
  WindowFit* fit = parts_.windowFit;
  if (!fit) return true;
  refreshDisplay(true);
  return fit->fits() || fit->waitUntilFits();
}

void Terminal::confirmExit() { dorv::confirmExit(windows_, widgets_, state_); }

void Terminal::refreshDisplay(bool force) { display_.refreshDisplay(force); }

// The driver is asked only when the batch is used up. A whole run is counted in bytesSinceKeys_
// when it is fetched, not as its bytes are shown: 16 full runs of 1024 reach keysAfterBytes.
inline bool Terminal::takeReceivedByte(uint8_t& byte) {
  if (batchNext_ == batchEnd_) {
    batchNext_ = 0;
    batchEnd_ = driver_.receiveBytes(batch_.data(), batch_.size());
    if (batchEnd_ == 0) return false;
    bytesSinceKeys_ += batchEnd_;
  }
  byte = batch_[batchNext_++];
  return true;
}

// The loop steps batchNext_ past a byte before the chain sees it, so a call from inside the chain
// gets only the bytes after the current one. Moving batchNext_ here keeps the loop from showing
// them again. Returns 0 when none are waiting.
std::size_t Terminal::takeReceivedWaiting(uint8_t* out, std::size_t max) {
  const std::size_t n = std::min(max, receivedWaiting());
  std::memcpy(out, batch_.data() + batchNext_, n);
  batchNext_ += n;
  return n;
}

bool Terminal::ChatReceivedBytes::byteAvailable() {
  // A key typed in chat goes out before the next byte is looked for.
  terminal_.driver_.flushOutput();
  terminal_.display_.refreshDisplay(false);
  return terminal_.receivedWaiting() != 0 || terminal_.driver_.byteAvailable();
}

uint8_t Terminal::ChatReceivedBytes::receiveByte() {
  if (terminal_.receivedWaiting() != 0) return terminal_.batch_[terminal_.batchNext_++];
  return terminal_.driver_.receiveByte();
}

// The bytes the loop took from the ring and has not handed on count as the ring's.
void Terminal::ChatReceivedBytes::discardWaiting() {
  terminal_.batchNext_ = terminal_.batchEnd_;
  terminal_.driver_.discardReceived();
}

void Terminal::ChatReceivedBytes::waitForActivity(int timeoutMillis) {
  terminal_.display_.refreshDisplay(true);
  terminal_.idleWait_->waitForActivity(timeoutMillis);
}

bool Terminal::idleStep() {
  if (transfers_.asciiUploadActive()) {
    transfers_.asciiUploadStep();
    return true;
  }
  if (!keyboard_.keyPressed()) return false;
  dispatch_.handleKey();  // Alt-X asks its question as the table's Quit
  return true;
}

void Terminal::usePortOptions() {
  optionsPort_ = driver_.port();
  const PortOptions& options = parts_.ports.options(optionsPort_);
  chain_.setLineEnds(options.receivedCr, options.receivedLf);
  chain_.setScreenTimeStamps(options.screenTimeStamps);
  capture_.setTimeStamps(options.captureTimeStamps ? &clock_ : nullptr);
  dispatch_.setEnterSends(options.enter);
}

void Terminal::lookAfterLine() {
  const LineChange change = driver_.checkLine();
  if (change == LineChange::none) return;
  const bool gone = change == LineChange::lost;
  const std::string port = "COM" + std::to_string(driver_.port());
  if (config_.logOn)
    log_.writeLogLine(port + (gone ? " Device Gone - " : " Device Back - ") + printableText(driver_.line()->name()));
  if (gone)
    lineNotices_.deviceGone(driver_.port());
  else
    lineNotices_.deviceBack(driver_.port());
  activitySinceRefresh_ = true;
}

void Terminal::pollCarrier() {
  // Another port opened (the configuration program, the modem parameters): its options.
  if (driver_.port() != optionsPort_) usePortOptions();
  lookAfterLine();
  const bool carrier = driver_.carrierPresent();
  const bool lost = carrierLost(call_, carrier);
  if (carrier != call_.online) {
    call_.online = carrier;
    if (config_.logOn) log_.writeLogLine(carrier ? "Modem Online" : "Modem Offline");
    if (!carrier) {
      music_.stop();  // the board's tune ends with its call
      screenWriter_.endCall();
    }
    driver_.resetOnlineClock();
    driver_.readBackLineSettings(config_);
    drawStatusLine();
    drawClock();
    activitySinceRefresh_ = true;
  }
  if (lost) forgetEndedCall(script_, call_, log_);
  state_.carrierPollCount = 0;
  lastPollAt_ = clock_.nowMillis();
  if (parts_.endRequested && parts_.endRequested()) state_.exitRequested = true;
}

void Terminal::LoopRequests::pollCarrierAfter(int turns) {
  terminal_.state_.carrierPollCount = static_cast<uint16_t>(std::clamp(carrierPollTurns - turns, 0, carrierPollTurns));
}

void Terminal::refreshClock() {
  state_.clockRefreshCount = 0;
  drawClock();
  // Stamped before the pause, so the pause counts towards the next interval.
  lastClockAt_ = clock_.nowMillis();
  // The pause after a refresh is a short rest for an idle line only: bytes waiting are
  // shown at once.
  if (receivedWaiting() == 0) {
    refreshDisplay(true);
    idleWait_->waitForActivity(static_cast<int>(tickMillis));
  }
}

void Terminal::waitWhileIdle() {
  // What was shown is drawn before the loop sleeps; but within a frame's time of the
  // last one the loop first waits that long for more, so that a stream arriving in
  // bursts (an encrypted line's packets) is not drawn once for every burst.
  int64_t untilFrame = idleWaitMillis;
  if (activitySinceRefresh_) {
    untilFrame = display_.millisToNextRefresh();
    if (untilFrame <= 0) {
      refreshDisplay(true);
      activitySinceRefresh_ = false;
      untilFrame = idleWaitMillis;
    }
  }
  int64_t now = clock_.nowMillis();
  const int64_t untilPoll = lastPollAt_ + carrierPollMillis - now;
  const int64_t untilClock = lastClockAt_ + clockRefreshMillis - now;
  const int64_t untilMusic = music_.millisToNext();
  const int64_t wait = std::clamp<int64_t>(
      std::min<int64_t>({idleWaitMillis, untilPoll, untilClock, untilFrame,
                         untilMusic < 0 ? idleWaitMillis : untilMusic}),
      0, idleWaitMillis);
  if (wait > 0) {
    // While a foreground tune holds the received bytes back, waiting bytes must not
    // end the wait at once; a key is looked at again within a tick.
    if (music_.holdsReception()) {
      clock_.sleepMillis(std::min<int64_t>(wait, tickMillis));
    } else {
      idleWait_->waitForActivity(static_cast<int>(wait));
    }
  }
  if (parts_.endRequested && parts_.endRequested()) state_.exitRequested = true;
  // Time spent asleep counts as the turns the loop would have made meanwhile.
  now = clock_.nowMillis();
  if (now - lastPollAt_ >= carrierPollMillis)
    state_.carrierPollCount = std::max<uint16_t>(state_.carrierPollCount, carrierPollTurns - 1);
  if (now - lastClockAt_ >= clockRefreshMillis)
    state_.clockRefreshCount = std::max<uint16_t>(state_.clockRefreshCount, clockRefreshTurns - 1);
}

void Terminal::turn() {
  if (parts_.windowFit && !parts_.windowFit->fits()) {
    // Alt-X while the window was too small leaves without the exit question.
    if (!parts_.windowFit->waitUntilFits()) state_.exitRequested = true;
    return;
  }
  if (!state_.commandLineDialDone && !parts_.arguments.empty()) {
    state_.commandLineDialDone = true;
    commandLineDial_->dialFromCommandLine(parts_.arguments);
  }
  ++state_.carrierPollCount;
  ++state_.clockRefreshCount;
  script_.scriptStep();
  music_.pump();
  if (state_.clockRefreshCount >= clockRefreshTurns) refreshClock();
  if (state_.carrierPollCount >= carrierPollTurns) pollCarrier();

  // Received bytes come before keys; but once a long run of them has been shown, a
  // waiting key gets its turn between two runs, so that a line faster than the screen
  // cannot hold off the keyboard (Alt-H, Alt-X) for ever.
  if (batchNext_ == batchEnd_ && bytesSinceKeys_ >= keysAfterBytes) {
    bytesSinceKeys_ = 0;
    if (keyboard_.keyPressed() && idleStep()) {
      driver_.flushOutput();
      activitySinceRefresh_ = true;
      return;
    }
  }
  // What a turn sends (a key's sequence, a cursor report) goes to the line together.
  uint8_t byte;
  if (!music_.holdsReception() && takeReceivedByte(byte)) {
    chain_.take(byte);
    driver_.flushOutput();
    byteShown();
    return;
  }
  bytesSinceKeys_ = 0;
  script_.scriptOnIdle();
  const bool acted = idleStep();
  driver_.flushOutput();
  if (acted) {
    activitySinceRefresh_ = true;
    return;
  }
  // An instruction due next pass runs without the loop sleeping first.
  if (!state_.exitRequested && !script_.stepDue()) waitWhileIdle();
}

inline void Terminal::byteShown() {
  activitySinceRefresh_ = true;
  if (++turnsSinceRefresh_ >= refreshTurns) {
    turnsSinceRefresh_ = 0;
    refreshDisplay(false);
  }
}

// A run of turns that each showed one plain glyph, counted as those turns would count.
inline void Terminal::bytesShown(uint32_t count) {
  activitySinceRefresh_ = true;
  turnsSinceRefresh_ += count;
  if (turnsSinceRefresh_ >= refreshTurns) {
    turnsSinceRefresh_ = 0;
    refreshDisplay(false);
  }
}

void Terminal::plainByteTurns() {
  if (!state_.commandLineDialDone && !parts_.arguments.empty()) return;
  // A turn whose counts stay below both thresholds does nothing but take the next byte.
  int plain = std::min(carrierPollTurns - 1 - state_.carrierPollCount, clockRefreshTurns - 1 - state_.clockRefreshCount);
  while (plain > 0 && batchNext_ != batchEnd_ && !state_.exitRequested && !script_.stepDue() &&
         !music_.holdsReception()) {
    // Glyphs that every stage passes on alike go in one run, which ends where a turn
    // of its own would refresh the display.
    const std::size_t most = std::min<std::size_t>(
        {static_cast<std::size_t>(plain), batchEnd_ - batchNext_, refreshTurns - turnsSinceRefresh_});
    if (const std::size_t run = chain_.plainRun(batch_.data() + batchNext_, most); run > 1) {
      const std::size_t taken = chain_.takeRun(batch_.data() + batchNext_, run);
      batchNext_ += taken;
      plain -= static_cast<int>(taken);
      state_.carrierPollCount = static_cast<uint16_t>(state_.carrierPollCount + taken);
      state_.clockRefreshCount = static_cast<uint16_t>(state_.clockRefreshCount + taken);
      bytesShown(static_cast<uint32_t>(taken));
      continue;
    }
    --plain;
    ++state_.carrierPollCount;
    ++state_.clockRefreshCount;
    chain_.take(batch_[batchNext_++]);
    driver_.flushOutput();
    byteShown();
  }
}

void Terminal::run() {
  try {
    while (!state_.exitRequested) {
      turn();
      // The turns after it that would only take a byte already waiting run here at
      // once, exactly as turn would run them.
      plainByteTurns();
    }
  } catch (const SwapReadBackFailure&) {
    // The swapped-out buffers (the capture block among them) are lost; the log is not
    // among them and gets its closing line.
    if (config_.logOn) log_.closeLogFile();
    throw;
  }
}

// The script is stopped first, while the port and files it may be using are still open. The log
// closes after the capture file, which was given log_ when it was built. The last refresh is
// forced so that the farewell is shown before the program ends.
std::string Terminal::endProgram() {
  script_.stopScript();
  driver_.closePort();
  if (config_.captureOn) capture_.closeCaptureFile();
  if (config_.logOn) log_.closeLogFile();
  // The printer is asked for its own state, where the capture and log files go by the flags in
  // config_.
  if (printer_.printerCaptureOn()) printer_.closePrinterCapture();
  showExitScreen(console_, farewellLine());
  refreshDisplay(true);
  return exitOutput(farewellLine());
}

}  // namespace dorv
