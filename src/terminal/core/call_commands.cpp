/*
 * Places calls from the dialing directory or by hand, and binds the table's call, modem and script
 * commands to the terminal's parts. Both dial paths first settle the old call through pollCarrier,
 * then dial, then ask for an early carrier poll. They share call_ with the main loop: a connection
 * sets connectSinceLastPoll, and the next poll uses it to tell a call that has already dropped
 * from no call at all.
 */
#include "terminal/core/call_commands.h"

#include "terminal/core/call_end.h"
#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"

namespace dorv {

// Members are built in the header's order, not this list's: modemLine_ and directory_ must stay
// declared before engine_, and engine_ before screen_, since each is passed on by reference.
CallCommands::CallCommands(WindowLibrary& windows, InputWidgets& widgets, FileChooser& chooser, SerialDriver& driver,
                           ModemStringSender& modemSender, ConfigRecord& config,
                           const DefaultLineSettings& lineDefaults, CallState& call, CarrierPollRequests& carrierPoll,
                           LogFile& log, Speaker& speaker, RunningStatusLine& statusLine, FastMenus& fastMenus,
                           ScriptRunner& script, const PortsConfig& ports, ScreenWriter& writer)
    : driver_(driver),
      config_(config),
      call_(call),
      carrierPoll_(carrierPoll),
      log_(log),
      statusLine_(statusLine),
      fastMenus_(fastMenus),
      script_(script),
      ports_(ports),
      writer_(writer),
      modemLine_(driver),
      engine_(windows, widgets, modemLine_, modemSender, config, lineDefaults, call, directory_, log, speaker,
              statusLine),
      screen_(windows, widgets, chooser, engine_, config, lineDefaults, directory_, ports) {}

// A change of carrier since the loop's last poll is taken without a log line.
void CallCommands::pollCarrier() {
  const bool carrier = driver_.carrierPresent();
  // This runs before call_.online is overwritten, because carrierLost compares against the old
  // value. With online false, carrier false and the dial's mark set, the call still counts as
  // lost, though the next line then returns without a redraw.
  if (carrierLost(call_, carrier)) forgetEndedCall(script_, call_, log_);
  if (carrier == call_.online) return;
  call_.online = carrier;
  driver_.resetOnlineClock();
  // The settings are read back into config_ before the status line is drawn.
  driver_.readBackLineSettings(config_);
  statusLine_.draw();
  statusLine_.drawClock();
}

void CallCommands::takeConnection(const DialRunResult& result) {
  if (!result.connected()) return;
  call_.connectSinceLastPoll = true;
  if (!result.screenDatabase.empty()) fastMenus_.setDatabase(result.screenDatabase);
  // Stored even when empty, so an earlier entry's password cannot stay behind, and before the
  // log-on script starts.
  call_.entryPassword = result.password;
  writer_.beginCall(ports_.iceColorsFor(result.phoneNumber));
  statusLine_.draw();
  if (!result.logOnScript.empty()) {
    script_.startLogOnScript(result.logOnScript);
    statusLine_.draw();
  }
}

void CallCommands::runDirectory(const std::vector<std::string>& arguments) {
  pollCarrier();
  takeConnection(screen_.openDialingDirectory(arguments));
  carrierPoll_.pollCarrierAfter(carrierPollTurnsAfterDial);
}

void CallCommands::openDialingDirectory() { runDirectory({}); }

void CallCommands::dialFromCommandLine(const std::vector<std::string>& arguments) { runDirectory(arguments); }

void CallCommands::manualDial() {
  pollCarrier();
  // A number dialled by hand brings no DialRunResult, so the screen database, password and script
  // are left alone and only the mark is set.
  if (engine_.manualDial() == DialOutcome::connect) call_.connectSinceLastPoll = true;
  carrierPoll_.pollCarrierAfter(carrierPollTurnsAfterDial);
}

}  // namespace dorv

namespace dorv::commands {

void dialingDirectory(CommandContext& c, const CommandCall&) { c.calls.openDialingDirectory(); }

void manualDial(CommandContext& c, const CommandCall&) { c.calls.manualDial(); }

void hangUp(CommandContext& c, const CommandCall&) {
  // Both clock values are read before the hang-up begins.
  c.modem.hangUp(c.driver.onlineClock().hours(), c.driver.onlineClock().minutes());
}

void answerString(CommandContext& c, const CommandCall&) { c.modem.sendAnswerString(); }

void initString(CommandContext& c, const CommandCall&) { c.modem.sendInitString(); }

void sendPassword(CommandContext& c, const CommandCall& call) {
  // Alt-W sends nothing while no password is stored; the menu's item then sends the
  // carriage return alone.
  if (call.from != CommandCall::From::menu && c.call.entryPassword.empty()) return;
  // The stored password goes out but is never shown, even while local echo is on.
  c.modemSender.sendModemString(c.call.entryPassword + "^M", ModemEcho::none);
}

void sendBreak(CommandContext& c, const CommandCall&) { c.driver.sendBreak(); }

void changeBbs(CommandContext& c, const CommandCall&) { c.fastMenus.changeBbs(c.chooser, c.statusLine, c.log); }

void executeScript(CommandContext& c, const CommandCall&) { c.script.executeScriptCommand(); }

}  // namespace dorv::commands
