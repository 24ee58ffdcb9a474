// The shell to the command interpreter, the swap scheme and the program hot keys as
// the command table runs them.
#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"

namespace dorv {

namespace {

// The carrier poll comes two turns after the shell, as after start-up: the call may
// have ended while the user was away.
constexpr int carrierPollTurnsAfterShell = 2;

}  // namespace

}  // namespace dorv

namespace dorv::commands {

// Throws SwapReadBackFailure when the swapped-out buffers cannot be read back.
void shell(CommandContext& c, const CommandCall&) {
  c.shell.shellCommand();
  c.carrierPoll.pollCarrierAfter(carrierPollTurnsAfterShell);
  c.statusLine.draw();
}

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
  c.statusLine.draw();
  c.statusLine.drawClock();
}

}  // namespace dorv::commands
