// Everything a command of the table may use, all owned by the terminal: it builds one
// context and hands it to each command it runs.
#pragma once

#include "platform/pc/console.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/common/call_state.h"
#include "terminal/common/carrier_poll_requests.h"
#include "terminal/common/modem_string.h"
#include "terminal/core/call_commands.h"
#include "terminal/core/command_runner.h"
#include "terminal/core/configuration_commands.h"
#include "terminal/core/help_screen.h"
#include "terminal/core/receive_chain.h"
#include "terminal/core/running_status_line.h"
#include "terminal/core/terminal_state.h"
#include "terminal/core/transfer_commands.h"
#include "terminal/core/utility_commands.h"
#include "terminal/dialing/hang_up.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/screendb/fast_menus.h"
#include "terminal/script/script_runner.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/shell/shell_command.h"
#include "terminal/session/capture_file.h"
#include "terminal/session/log_file.h"
#include "terminal/session/option_toggles.h"
#include "terminal/session/printer_capture.h"

namespace dorv {

struct CommandContext {
  // The main menu runs its items through this.
  CommandRunner& runner;
  TerminalState& state;  // the main loop's; Quit sets its end request
  CallState& call;
  const ConfigRecord& config;
  WindowLibrary& windows;
  InputWidgets& widgets;
  Console& console;
  const ScreenWriter& writer;
  SerialDriver& driver;
  ModemStringSender& modemSender;
  TerminalModemCommands& modem;
  RunningStatusLine& statusLine;
  OptionToggles& toggles;
  ReceiveChain& receiveChain;
  HelpScreen& help;
  LogFile& log;
  CaptureFile& capture;
  PrinterCapture& printer;
  FastMenus& fastMenus;
  FileChooser& chooser;
  ScriptRunner& script;
  CallCommands& calls;
  ShellCommands& shell;
  CarrierPollRequests& carrierPoll;
  ConfigurationCommands& configuration;
  TransferCommands& transfers;
  // The session utilities.
  ScreenImage& screenImage;
  BackScrollViewer& backScrollViewer;
  ChatMode& chat;
  MacroSender& macros;
  MacroEditor& macroEditor;
  TranslationTables& translation;
};

}  // namespace dorv
