#include "terminal/core/call_commands.h"

#include "terminal/core/call_end.h"
#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"

namespace dorv {

CallCommands::CallCommands(const CallCommandParts& parts)
    : parts_(parts),
      modemLine_(parts.driver),
      engine_(parts.windows, parts.widgets, modemLine_, parts.modemSender, parts.config, parts.lineDefaults,
              parts.call, directory_, parts.log, parts.speaker, parts.statusLine),
      screen_(parts.windows, parts.widgets, parts.chooser, engine_, parts.config, parts.lineDefaults, directory_,
              parts.ports) {}

// A change of carrier since the loop's last poll is taken without a log line.
void CallCommands::pollCarrier() {
  const bool carrier = parts_.driver.carrierPresent();
  if (carrierLost(parts_.call, carrier)) forgetEndedCall(parts_.script, parts_.call, parts_.log);
  if (carrier == parts_.call.online) return;
  parts_.call.online = carrier;
  parts_.driver.resetOnlineClock();
  parts_.driver.readBackLineSettings(parts_.config);
  parts_.statusLine.draw();
  parts_.statusLine.drawClock();
}

void CallCommands::takeConnection(const DialRunResult& result) {
  if (!result.connected()) return;
  parts_.call.connectSinceLastPoll = true;
  if (!result.screenDatabase.empty()) parts_.fastMenus.setDatabase(result.screenDatabase);
  parts_.call.entryPassword = result.password;
  parts_.writer.beginCall(parts_.ports.iceColorsFor(result.phoneNumber));
  parts_.statusLine.draw();
  if (!result.logOnScript.empty()) {
    parts_.script.startLogOnScript(result.logOnScript);
    parts_.statusLine.draw();
  }
}

void CallCommands::runDirectory(const std::vector<std::string>& arguments) {
  pollCarrier();
  takeConnection(screen_.openDialingDirectory(arguments));
  parts_.carrierPoll.pollCarrierAfter(carrierPollTurnsAfterDial);
}

void CallCommands::openDialingDirectory() { runDirectory({}); }

void CallCommands::dialFromCommandLine(const std::vector<std::string>& arguments) { runDirectory(arguments); }

void CallCommands::manualDial() {
  pollCarrier();
  if (engine_.manualDial() == DialOutcome::connect) parts_.call.connectSinceLastPoll = true;
  parts_.carrierPoll.pollCarrierAfter(carrierPollTurnsAfterDial);
}

}  // namespace dorv

namespace dorv::commands {

void dialingDirectory(CommandContext& c, const CommandCall&) { c.calls.openDialingDirectory(); }

void manualDial(CommandContext& c, const CommandCall&) { c.calls.manualDial(); }

void hangUp(CommandContext& c, const CommandCall&) {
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
