// The terminal: one context that owns every single instance of DorvTerm (the
// configuration record, the loop's and the call's state, the console and window
// library, the screen writer, the serial driver, the log, capture and printer copies,
// the fast menus, the script runner, the receive chain with the back scroll, the
// dialing directory and manual dialing, the shell and the configuration commands, the
// session utilities (back scroll viewer, screen images, chat, macros, translation
// tables), the command table's context with the main menu and the key dispatch), built from
// the platform parts handed in. startUp runs the start-up sequence, turn one loop turn,
// run the loop to its end and endProgram the end of the program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/call_commands.h"
#include "terminal/core/configuration_commands.h"
#include "terminal/core/command_context.h"
#include "terminal/core/command_runner.h"
#include "terminal/core/help_screen.h"
#include "terminal/dialing/hang_up.h"
#include "terminal/session/option_toggles.h"
#include "terminal/core/keyboard_dispatch.h"
#include "terminal/serial/line_notices.h"
#include "terminal/core/receive_chain.h"
#include "terminal/core/running_status_line.h"
#include "terminal/core/transfer_commands.h"
#include "terminal/core/terminal_parts.h"
#include "terminal/shell/shell_command.h"
#include "terminal/shell/swap_engine.h"
#include "terminal/core/terminal_state.h"
#include "terminal/core/utility_commands.h"
#include "terminal/common/byte_sink.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/dialogs/file_search.h"
#include "terminal/screendb/fast_menus.h"
#include "terminal/script/script_runner.h"
#include "terminal/script/script_transfers.h"
#include "terminal/common/call_state.h"
#include "terminal/common/carrier_poll_requests.h"
#include "terminal/session/window_dialogs.h"
#include "terminal/dialing/modem_commands.h"
#include "terminal/common/modem_string.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/session/capture_file.h"
#include "terminal/session/log_file.h"
#include "terminal/session/back_scroll.h"
#include "terminal/session/chat_mode.h"
#include "terminal/session/macro_block.h"
#include "terminal/session/printer_capture.h"

namespace dorv {

// Loop turns between carrier polls and between clock refreshes; while the loop sleeps
// on an idle line, elapsed time stands in for turns.
inline constexpr int carrierPollTurns = 500;
inline constexpr int clockRefreshTurns = 30000;
inline constexpr int64_t carrierPollMillis = 500;
inline constexpr int64_t clockRefreshMillis = 1000;
// The longest an idle turn sleeps.
inline constexpr int idleWaitMillis = 250;
inline constexpr int titleTicks = 10;

// How start-up ended. When it stopped, output holds what the user is to read in the
// shell afterwards (the fatal messages, lines ending in LF).
struct StartOutcome {
  bool running = false;
  std::string output;  // for standard output: the farewell
  std::string error;   // for standard error: why the program cannot run
  int exitStatus = 0;  // when not running
};

class Terminal {
 public:
  explicit Terminal(TerminalParts parts);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  StartOutcome startUp();
  // One loop turn: a due script step, the clock refresh and the carrier poll when due,
  // then one received byte or one idle step (the script's idle watch, then a key).
  void turn();
  // Turns until exitRequested. A shell whose swapped-out buffers cannot be read back
  // ends it with SwapReadBackFailure, the log closed.
  void run();
  // Stops a script, closes the port (the call stays up) and the session's files, and
  // leaves the farewell on the screen. Returns the farewell for standard output.
  std::string endProgram();

  // The parts of the terminal, for tests.
  ConfigRecord& config() { return config_; }
  TerminalState& state() { return state_; }
  CallState& call() { return call_; }
  const DefaultLineSettings& defaultLineSettings() const { return defaultLineSettings_; }
  MacroBlock& macroBlock() { return macroBlock_; }
  Console& console() { return console_; }
  Keyboard& keyboard() { return keyboard_; }
  WindowLibrary& windows() { return windows_; }
  InputWidgets& widgets() { return widgets_; }
  DialogWindows& dialogs() { return dialogs_; }
  ScreenWriter& screenWriter() { return screenWriter_; }
  SerialDriver& driver() { return driver_; }
  LogFile& log() { return log_; }
  CaptureFile& capture() { return capture_; }
  PrinterCapture& printer() { return printer_; }
  ModemStringSender& modemSender() { return modemSender_; }
  ModemCommands& modemCommands() { return modemCommands_; }
  FastMenus& fastMenus() { return fastMenus_; }
  OptionToggles& toggles() { return toggles_; }
  CallCommands& callCommands() { return callCommands_; }
  ScriptRunner& script() { return script_; }
  TransferCommands& transfers() { return transfers_; }
  // The one runner every child program goes through.
  ProgramRunner& programRunner() { return programRunner_; }
  ShellCommands& shell() { return shell_; }
  ConfigurationCommands& configurationCommands() { return configurationCommands_; }
  BackScroll& backScroll() { return backScroll_; }
  ReceiveChain& receiveChain() { return chain_; }
  const KeyboardDispatch& dispatch() const { return dispatch_; }
  ByteSink& line() { return lineSink_; }
  Clock& clock() { return clock_; }
  Speaker& speaker() { return speaker_; }
  MusicPlayer& music() { return music_; }
  const PortsConfig& ports() const { return parts_.ports; }

  void drawStatusLine() { statusLine_.draw(); }
  void drawClock() { statusLine_.drawClock(); }
  // The exit question; sets exitRequested on Yes.
  void confirmExit();
  // Sends one byte to the line.
  void sendByte(uint8_t byte) { driver_.sendByte(byte); }
  // Called after the configuration record's chat or auto-download strings changed (the
  // latter already prepared), so the receive chain watches the new ones.
  void watchedStringsChanged() { watchers_.watchedStringsChanged(); }
  // Received bytes taken from the driver and not yet through the receive chain.
  std::size_t receivedWaiting() const { return batchEnd_ - batchNext_; }
  // Hands those bytes over, in order, to a part that takes the line over from inside
  // the receive chain (an automatic download); returns how many.
  std::size_t takeReceivedWaiting(uint8_t* out, std::size_t max);

 private:
  StartOutcome fatal(std::initializer_list<std::string_view> lines);
  StartOutcome portFailure();
  void showTitleScreen();
  // Waits while the user's window is too small; false when the user left meanwhile.
  bool windowFits();

  [[gnu::always_inline]] inline bool takeReceivedByte(uint8_t& byte);
  void byteShown();
  void bytesShown(uint32_t count);
  void plainByteTurns();
  bool idleStep();
  void pollCarrier();
  // The open port's own options from dorvterm.ports: its line-end maps, Enter, time stamps.
  void usePortOptions();
  // Tells the user and the log that the port's device went away or came back.
  void lookAfterLine();
  void refreshClock();
  void waitWhileIdle();
  void refreshDisplay(bool force);

  // What chat mode reads the line through: the bytes the loop took and has not yet
  // handed on, then the driver's; its waits show the screen and send what was
  // gathered first.
  class ChatReceivedBytes final : public ReceivedBytes {
   public:
    explicit ChatReceivedBytes(Terminal& terminal) : terminal_(terminal) {}
    bool byteAvailable() override;
    uint8_t receiveByte() override;
    void discardWaiting() override;
    void waitForActivity(int timeoutMillis) override;

   private:
    Terminal& terminal_;
  };

  // What the parts below the loop ask of it.
  class LoopRequests final : public CarrierPollRequests {
   public:
    explicit LoopRequests(Terminal& terminal) : terminal_(terminal) {}
    void pollCarrierAfter(int turns) override;

   private:
    Terminal& terminal_;
  };

  // What waits shows the screen first; and before that, what the loop gathered for the
  // line goes out, so nothing sent sits in the driver while the program waits.
  class OutputFirstDisplay final : public DisplayRefresh {
   public:
    OutputFirstDisplay(SerialDriver& driver, DisplayRefresh& display) : driver_(driver), display_(display) {}
    void refreshDisplay(bool force) override {
      driver_.flushOutput();
      display_.refreshDisplay(force);
    }
    int64_t millisToNextRefresh() const override { return display_.millisToNextRefresh(); }

   private:
    SerialDriver& driver_;
    DisplayRefresh& display_;
  };

  TerminalParts parts_;
  ProgramRunner& programRunner_;
  Screen& screen_;
  Clock& clock_;
  Speaker& speaker_;
  OutputFirstDisplay display_;
  IdleWait* idleWait_;
  std::unique_ptr<IdleWait> ownIdleWait_;

  ConfigRecord config_;
  TerminalState state_;
  CallState call_;
  LoopRequests carrierPollRequests_{*this};
  DefaultLineSettings defaultLineSettings_;
  MacroBlock macroBlock_{};

  Console console_;
  Keyboard keyboard_;
  WindowLibrary windows_;
  InputWidgets widgets_;
  WindowDialogs dialogs_;
  ScreenWriter screenWriter_;
  LineNotices lineNotices_;
  SerialDriver driver_;
  DriverByteSink<SerialDriver> lineSink_;
  LogFile log_;
  CaptureFile capture_;
  PrinterCapture printer_;
  ModemStringSender modemSender_;
  ModemCommands modemCommands_;
  RunningStatusLine statusLine_;
  DiskFileSearch diskSearch_;
  FileChooser chooser_;
  FastMenus fastMenus_;
  TransferCommands transfers_;
  ScriptRunner script_;

  BackScroll backScroll_;
  StringWatchers watchers_;
  ShownCopies shownCopies_;
  MusicPlayer music_;
  ReceiveChain chain_;

  CallCommands callCommands_;
  CommandLineDial* commandLineDial_;
  SwapEngine swap_;
  ShellCommands shell_;
  ConfigurationCommands configurationCommands_;
  ChatReceivedBytes chatReceived_{*this};
  ScreenImage screenImage_;
  BackScrollViewer backScrollViewer_;
  ChatShownCopies chatCopies_;
  ChatMode chat_;
  MacroSender macroSender_;
  MacroEditor macroEditor_;
  TranslationTables translation_;

  OptionToggles toggles_;
  HelpScreen help_;
  TerminalModemCommands terminalModem_;
  // The table's commands run with the one context built here.
  TableCommands commands_{commandContext_};
  CommandContext commandContext_;
  KeyboardDispatch dispatch_;
  TerminalScriptTransfers scriptTransfers_;

  // Received bytes taken from the ring in runs, handed to the chain one a turn.
  std::array<uint8_t, 1024> batch_{};
  std::size_t batchNext_ = 0;
  // Received bytes taken since the keyboard was last looked at.
  static constexpr std::size_t keysAfterBytes = 16 * 1024;
  std::size_t bytesSinceKeys_ = 0;
  std::size_t batchEnd_ = 0;

  bool activitySinceRefresh_ = false;  // something may have been drawn since the last forced refresh
  int optionsPort_ = 0;  // the port whose options are in use
  int64_t lastPollAt_ = 0;
  int64_t lastClockAt_ = 0;
  uint32_t turnsSinceRefresh_ = 0;
};

}  // namespace dorv
