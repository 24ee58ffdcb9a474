#include "terminal/core/terminal_shell.h"

#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"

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

namespace dorv::commands {

// Throws SwapReadBackFailure when the swapped-out buffers cannot be read back.
void shell(CommandContext& c, const CommandCall&) { c.shell.shellCommand(); }

void swapScheme(CommandContext& c, const CommandCall& call) {
  // Ctrl-Home hides the cursor around the choice; the menu has hidden it already.
  const bool fromKey = call.from == CommandCall::From::key;
  if (fromKey) c.windows.hideCursor();
  c.shell.swapSchemeMenu();
  if (fromKey) c.windows.showCursor();
}

void hotKeyProgram(CommandContext& c, const CommandCall& call) {
  if (call.hotKey < 0 || call.hotKey >= static_cast<int>(hotKeyCount)) return;
  c.shell.runHotKeyProgram(c.config.hotKeyCommands[static_cast<std::size_t>(call.hotKey)]);
}

}  // namespace dorv::commands
