#include "terminal/core/terminal_shell.h"

namespace dorv {

namespace {

// The carrier poll comes two turns after the shell, as after start-up: the call may
// have ended while the user was away.
constexpr uint16_t carrierPollSoon = 498;

}  // namespace

TerminalShell::TerminalShell(TerminalShellParts parts)
    : statusLine_(parts.statusLine),
      carrierPollCount_(parts.carrierPollCount),
      swap_(std::move(parts.area), parts.emsKilobytes, parts.runner),
      shell_(parts.windows, parts.config, parts.log, parts.runner, swap_, std::move(parts.environment),
             std::move(parts.startDirectory)) {}

void TerminalShell::shellCommand() {
  shell_.shellCommand();
  carrierPollCount_ = carrierPollSoon;
  statusLine_.draw();
}

void TerminalShell::runHotKeyProgram(const std::string& commandLine) {
  shell_.runHotKeyProgram(commandLine);
  statusLine_.draw();
  statusLine_.drawClock();
}

}  // namespace dorv
