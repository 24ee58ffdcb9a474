/*
 * Connects the keyboard dispatch to a running terminal: the constructor builds the command parts
 * over the terminal and then installs a key hook that points back at this object, which the
 * destructor removes.
 */
#include "terminal/core/terminal_keys.h"

namespace dorv {

TerminalKeys::TerminalKeys(Terminal& terminal)
    : terminal_(terminal),
      line_(terminal),
      toggles_(terminal.state(), terminal.config(), terminal.dialogs(), terminal.log(), terminal.screenWriter()),
      help_(terminal.windows(), terminal.clock(), [&terminal] { terminal.drawStatusLine(); }),
      modem_(terminal.modemCommands(), terminal.state(), terminal.config(),
             HangUpFollowUp{[&terminal] { terminal.driver().readBackLineSettings(terminal.config()); },
                            [&terminal] { terminal.drawStatusLine(); }}),
      dispatch_(terminal.state(), terminal.config(), terminal.keyboard(), line_, terminal.console(),
                terminal.screenWriter(), *this) {
  terminal_.hooks.handleKey = [this] { dispatch_.handleKey(); };
}

// The hook holds a bare this, so it must go before the members do; the terminal has to outlive
// this object.
TerminalKeys::~TerminalKeys() { terminal_.hooks.handleKey = nullptr; }

// The online time is read before the modem part starts hanging up.
void TerminalKeys::hangUp() {
  const OnlineClock& clock = terminal_.driver().onlineClock();
  modem_.hangUp(clock.hours(), clock.minutes());
}

}  // namespace dorv
