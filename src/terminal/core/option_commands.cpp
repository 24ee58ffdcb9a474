// The commands that turn an option on or off.
#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"

namespace dorv::commands {

void doorwayMode(CommandContext& c, const CommandCall&) { c.toggles.toggleDoorway(); }

void autoTransfer(CommandContext& c, const CommandCall&) { c.toggles.toggleAutoTransfer(); }

void autoBaudChange(CommandContext& c, const CommandCall&) { c.toggles.toggleAutoBaudChange(); }

void suppressColor(CommandContext& c, const CommandCall&) { c.toggles.toggleSuppressColor(); }

void localEcho(CommandContext& c, const CommandCall&) { c.toggles.toggleLocalEcho(); }

void terminalSounds(CommandContext& c, const CommandCall&) { c.toggles.toggleSound(); }

// The receive chain holds this setting, so it is read into a local, passed through the toggle and
// written back.
void screenTimeStamps(CommandContext& c, const CommandCall&) {
  bool on = c.receiveChain.screenTimeStamps();
  c.toggles.toggleScreenTimeStamps(on);
  // The setter also updates lineOptionsOn_, which sends each byte through the line options.
  // Switched on with the cursor at column 12, it leaves that line unstamped; the first stamp waits
  // for the line after the next LF.
  c.receiveChain.setScreenTimeStamps(on);
}

void switchCapture(CommandContext& c, const CommandCall&) { c.capture.toggleCapture(); }

void switchLog(CommandContext& c, const CommandCall&) { c.log.toggleLog(); }

void printerCapture(CommandContext& c, const CommandCall&) { c.printer.togglePrinterCapture(); }

}  // namespace dorv::commands
