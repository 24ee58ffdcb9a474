// What the command keys of the terminal screen do, and the main menu with them: one
// member function a command, each calling the subsystem built for it. A command whose
// subsystem the terminal does not hold shows the error box "Not available yet".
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
#include "terminal/core/help_screen.h"
#include "terminal/core/keyboard_dispatch.h"
#include "terminal/core/running_status_line.h"
#include "terminal/core/transfer_commands.h"
#include "terminal/dialing/hang_up.h"
#include "terminal/dialing/modem_commands.h"
#include "terminal/dialing/modem_string.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/screendb/fast_menus.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/session/call_state.h"
#include "terminal/session/capture_file.h"
#include "terminal/session/dialog_windows.h"
#include "terminal/session/log_file.h"
#include "terminal/session/option_toggles.h"

namespace dorv {

inline constexpr std::string_view notAvailableText = "Not available yet";

// The parts the commands call, all owned by the terminal.
struct KeyCommandParts {
  CallState& call;
  uint16_t& carrierPollCount;  // the main loop's; a hang-up brings the next poll forward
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
  void sendModemString(std::string_view text) { modemSender_.sendModemString(text); }
  void sendAnswerString() { modem_.sendAnswerString(); }
  void sendInitString() { modem_.sendInitString(); }
  void hangUp() { modem_.hangUp(driver_.onlineClock().hours(), driver_.onlineClock().minutes()); }

  void showHelpScreen() { help_.showHelpScreen(); }
  void toggleCapture() { capture_.toggleCapture(); }
  // Alt-B and the main menu's "Change BBS": the chooser, then the status line and clock.
  void changeBbs();

  // Commands whose subsystems the terminal does not hold.
  void swapSchemeMenu() { notAvailable(); }
  void executeScriptCommand() { notAvailable(); }
  void openDialingDirectory() { notAvailable(); }
  void openMainMenu() { notAvailable(); }
  void editConfiguration() { notAvailable(); }
  void backScrollView() { notAvailable(); }
  void manualDial() { notAvailable(); }
  void chatMode() { notAvailable(); }
  void fileTagMenu() { transfers_.fileTagMenu(); }
  void sendNextTaggedFile() { transfers_.sendNextTaggedFile(); }
  void editMacros() { notAvailable(); }
  void modemParameters() { notAvailable(); }
  void transferMenu(TransferDirection direction) { transfers_.transferMenu(direction); }
  void writeScreenImage(int /*rowsLeftOut*/) { notAvailable(); }
  void sendMacro(int /*macroNumber*/) { notAvailable(); }
  void shellCommand() { notAvailable(); }
  void runHotKeyProgram(const std::string& /*commandLine*/) { notAvailable(); }

  OptionToggles& toggles() { return toggles_; }

 private:
  void notAvailable() { windows_.showErrorBox(notAvailableText); }

  WindowLibrary& windows_;
  LogFile& log_;
  SerialDriver& driver_;
  ModemStringSender& modemSender_;
  CaptureFile& capture_;
  RunningStatusLine& statusLine_;
  FastMenus& fastMenus_;
  FileChooser& chooser_;
  TransferCommands& transfers_;
  OptionToggles toggles_;
  HelpScreen help_;
  TerminalModemCommands modem_;
};

}  // namespace dorv
