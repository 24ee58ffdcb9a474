#include "terminal/core/configuration_commands.h"

#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"

#include "shared/config/config_file.h"
#include "terminal/dialogs/dos_error_text.h"

namespace dorv {

ConfigurationCommands::ConfigurationCommands(WindowLibrary& windows, ConfigRecord& config, LogWriter& log,
                                             ProgramRunner& runner, SerialDriver& driver, ScreenWriter& writer,
                                             DefaultLineSettings& defaultLineSettings, StringWatchers& watchers,
                                             RunningStatusLine& statusLine, std::string directory,
                                             std::string program)
    : windows_(windows),
      config_(config),
      log_(log),
      runner_(runner),
      driver_(driver),
      writer_(writer),
      defaultLineSettings_(defaultLineSettings),
      watchers_(watchers),
      statusLine_(statusLine),
      directory_(std::move(directory)),
      program_(std::move(program)),
      port_(driver) {}

void ConfigurationCommands::modemParameters() {
  log_.writeLogLine("Changing Modem Configuration");
  runModemParameters(windows_, config_, port_, &log_);
  statusLine_.draw();
  statusLine_.drawClock();
}

void ConfigurationCommands::showStartFailure(std::string_view text) {
  PopupWindow window(windows_, 30, 9, 55, 15, "[ E R R O R ]");
  windows_.writeAt(3, 3, text);
  windows_.writeAt(3, 5, "<Esc> To Continue");
  windows_.hideCursor();
  windows_.waitForEsc();
  windows_.showCursor();
}

bool ConfigurationCommands::readConfigurationAgain() {
  // The version is not compared here; a file that cannot be read changes nothing.
  ConfigReadResult read = readConfigFile(directory_);
  if (read.status == ConfigReadStatus::cannotOpen || read.status == ConfigReadStatus::cannotRead) return false;
  const ConfigRecord& fresh = read.record;
  if (!port_.openPort(fresh.comPort, fresh.baudRate, lineControlByte(fresh))) {
    showIllegalModemSetup(windows_, config_, port_);
    return false;
  }
  config_ = std::move(read.record);
  defaultLineSettings_ = {config_.baudRate, config_.parity, config_.stopBits, config_.dataBits,
                          config_.autoBaudChange};
  driver_.setTranslateIncoming(config_.translateIncoming);
  driver_.setTranslateOutgoing(config_.translateOutgoing);
  writer_.setColorSuppressed(config_.suppressColor);
  statusLine_.draw();
  return true;
}

void ConfigurationCommands::editConfiguration() {
  const bool captureOn = config_.captureOn;
  const bool logOn = config_.logOn;
  windows_.saveScreen();
  log_.writeLogLine("Running Configuration Setup");
  ProgramLaunch launch;
  launch.program = program_;
  launch.directory = directory_;
  const ProgramResult ran = runner_.run(launch);
  log_.writeLogLine("Returning From Configuration Setup");

  // How the program ended is its own affair; only a program that did not start is told.
  bool taken = false;
  if (ran.started)
    taken = readConfigurationAgain();
  else
    showStartFailure(DosErrorText(dosResultCode(ran.startErrno)));

  windows_.ApplyPalette(config_);
  windows_.restoreScreen();
  statusLine_.draw();
  statusLine_.drawClock();
  windows_.showCursor();
  config_.captureOn = captureOn;
  config_.logOn = logOn;
  // Only a record just read holds start strings in their stored notation; the live
  // one's are prepared already and would be turned over twice.
  if (taken) {
    watchers_.prepareAutoDownloadStrings();
    watchers_.watchedStringsChanged();
  }
}

}  // namespace dorv

namespace dorv::commands {

void editConfiguration(CommandContext& c, const CommandCall& call) {
  const bool fromMenu = call.from == CommandCall::From::menu;
  // The menu hid the cursor; the program gets it back, and the menu's status line is
  // drawn from the settings read again.
  if (fromMenu) c.windows.showCursor();
  c.configuration.editConfiguration();
  if (fromMenu) c.statusLine.draw();
}

void modemParameters(CommandContext& c, const CommandCall&) { c.configuration.modemParameters(); }

}  // namespace dorv::commands
