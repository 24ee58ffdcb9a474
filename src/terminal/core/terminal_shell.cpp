#include "terminal/core/terminal_shell.h"

namespace dorv {

namespace {

// The carrier poll comes two turns after the shell, as after start-up: the call may
// have ended while the user was away.
constexpr int carrierPollTurnsAfterShell = 2;

}  // namespace

TerminalShell::TerminalShell(TerminalShellParts parts)
    : statusLine_(parts.statusLine),
      carrierPoll_(parts.carrierPoll),
      swap_(std::move(parts.area), parts.emsKilobytes, parts.runner),
      shell_(parts.windows, parts.config, parts.log, parts.runner, swap_, std::move(parts.environment),
             std::move(parts.startDirectory)) {}

void TerminalShell::shellCommand() {
  shell_.shellCommand();
  carrierPoll_.pollCarrierAfter(carrierPollTurnsAfterShell);
  statusLine_.draw();
}

void TerminalShell::runHotKeyProgram(const std::string& commandLine) {
  shell_.runHotKeyProgram(commandLine);
  statusLine_.draw();
  statusLine_.drawClock();
}

}  // namespace dorv
