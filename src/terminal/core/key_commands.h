// What the command keys of the terminal screen do, and the main menu with them: one
// member function a command, each calling the subsystem built for it.
//
// A subsystem joins as a member (or a reference given to the constructor) and its
// command's function calls it; the keyboard dispatch and the main menu call the same
// function.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/call_commands.h"
#include "terminal/core/configuration_commands.h"
#include "terminal/core/help_screen.h"
#include "terminal/core/keyboard_dispatch.h"
#include "terminal/core/running_status_line.h"
#include "terminal/core/terminal_shell.h"
#include "terminal/core/terminal_state.h"
#include "terminal/core/transfer_commands.h"
#include "terminal/core/utility_commands.h"
#include "terminal/dialing/hang_up.h"
#include "terminal/dialing/modem_commands.h"
#include "terminal/common/modem_string.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/script/script_runner.h"
#include "terminal/screendb/fast_menus.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/common/call_state.h"
#include "terminal/common/carrier_poll_requests.h"
#include "terminal/session/capture_file.h"
#include "terminal/common/dialog_windows.h"
#include "terminal/session/log_file.h"
#include "terminal/session/option_toggles.h"
#include "terminal/session/printer_capture.h"
#include "shared/widgets/input_widgets.h"

namespace dorv {

// The parts the commands call, all owned by the terminal.
struct KeyCommandParts {
  CallState& call;
  CarrierPollRequests& carrierPoll;  // a hang-up asks for the next poll soon
  ConfigRecord& config;
  WindowLibrary& windows;
  DialogWindows& dialogs;
  LogFile& log;
  ScreenWriter& writer;
  Clock& clock;
  SerialDriver& driver;
  ModemStringSender& modemSender;
  ModemCommands& modemCommands;
  CaptureFile& capture;
  RunningStatusLine& statusLine;
  FastMenus& fastMenus;
  FileChooser& chooser;
  CallCommands& calls;
  ScriptRunner& script;
  TerminalShell& shell;
  ConfigurationCommands& configuration;
  TerminalState& state;  // the main loop's; the exit question sets its end request
  InputWidgets& widgets;
  PrinterCapture& printer;
  UtilityCommands& utilities;
  TransferCommands& transfers;
};

class KeyCommands {
 public:
  explicit KeyCommands(KeyCommandParts parts);
  KeyCommands(const KeyCommands&) = delete;
  KeyCommands& operator=(const KeyCommands&) = delete;

  void hideCursor() { windows_.hideCursor(); }
  void showCursor() { windows_.showCursor(); }

  // The option toggles.
  void toggleDoorway() { toggles_.toggleDoorway(); }
  void toggleAutoTransfer() { toggles_.toggleAutoTransfer(); }
  void toggleAutoBaudChange() { toggles_.toggleAutoBaudChange(); }
  void toggleSuppressColor() { toggles_.toggleSuppressColor(); }
  void toggleLocalEcho() { toggles_.toggleLocalEcho(); }
  void toggleSound() { toggles_.toggleSound(); }

  // The line and the modem. A modem string is shown while localEcho is on.
  void sendBreak() { driver_.sendBreak(); }
  void sendModemString(std::string_view text, ModemEcho echo = ModemEcho::asLocalEcho) {
    modemSender_.sendModemString(text, echo);
  }
  void sendAnswerString() { modem_.sendAnswerString(); }
  void sendInitString() { modem_.sendInitString(); }
  void hangUp() { modem_.hangUp(driver_.onlineClock().hours(), driver_.onlineClock().minutes()); }

  void showHelpScreen() { help_.showHelpScreen(); }
  void toggleCapture() { capture_.toggleCapture(); }
  // Alt-B and the main menu's "Change BBS": the chooser, then the status line and clock.
  void changeBbs();

  // F9 and the main menu's "Execute Script": the terminate question while a script
  // runs, else the chooser of compiled scripts.
  void executeScriptCommand() { script_.executeScriptCommand(); }
  void openDialingDirectory() { calls_.openDialingDirectory(); }
  void manualDial() { calls_.manualDial(); }

  // The shell (throws SwapReadBackFailure when the swapped-out buffers cannot be read
  // back), the swap scheme, the hot-key programs and the two configuration commands.
  void shellCommand() { shell_.shellCommand(); }
  void swapSchemeMenu() { shell_.swapSchemeMenu(); }
  void runHotKeyProgram(const std::string& commandLine) { shell_.runHotKeyProgram(commandLine); }
  void modemParameters() { configuration_.modemParameters(); }
  void editConfiguration() { configuration_.editConfiguration(); }

  // The session utilities.
  void backScrollView() { utilities_.backScrollView(); }
  void chatMode() { utilities_.chatMode(); }
  void editMacros() { utilities_.editMacros(); }
  void writeScreenImage(int rowsLeftOut) { utilities_.writeScreenImage(rowsLeftOut); }
  void sendMacro(int macroNumber) { utilities_.sendMacro(macroNumber); }

  // F10: the main menu, whose items call these same functions.
  void openMainMenu();
  // Commands of the main menu only.
  void confirmExit();
  void drawStatusLine() { statusLine_.draw(); }
  void toggleLog() { log_.toggleLog(); }
  void togglePrinterCapture() { printer_.togglePrinterCapture(); }
  // The entry's password and a carriage return, or the carriage return alone; never
  // shown, even while local echo is on.
  void sendPasswordLine();
  void translationUsageMenu() { utilities_.translationUsageMenu(); }
  void editIncomingTable() { utilities_.editIncomingTable(); }
  void editOutgoingTable() { utilities_.editOutgoingTable(); }

  // PgUp, PgDn, Alt-F and Alt-V: the file transfers.
  void fileTagMenu() { transfers_.fileTagMenu(); }
  void sendNextTaggedFile() { transfers_.sendNextTaggedFile(); }
  void transferMenu(TransferDirection direction) { transfers_.transferMenu(direction); }

  OptionToggles& toggles() { return toggles_; }

 private:
  CallState& call_;
  TerminalState& state_;
  WindowLibrary& windows_;
  InputWidgets& widgets_;
  LogFile& log_;
  SerialDriver& driver_;
  ModemStringSender& modemSender_;
  CaptureFile& capture_;
  RunningStatusLine& statusLine_;
  FastMenus& fastMenus_;
  FileChooser& chooser_;
  CallCommands& calls_;
  ScriptRunner& script_;
  TerminalShell& shell_;
  ConfigurationCommands& configuration_;
  PrinterCapture& printer_;
  UtilityCommands& utilities_;
  TransferCommands& transfers_;
  OptionToggles toggles_;
  HelpScreen help_;
  TerminalModemCommands modem_;
};

}  // namespace dorv
