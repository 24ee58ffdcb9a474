/*
 * Binds the command functions to the terminal's subsystems, and builds the toggles, the help
 * screen and the modem commands that this object owns itself.
 */
#include "terminal/core/key_commands.h"

#include "terminal/core/exit_dialog.h"

namespace dorv {

// The hang-up callbacks keep this object's address, which stays good because copying is deleted.
// Config is captured as a reference to the record itself, not to parts, which ends with the
// constructor.
KeyCommands::KeyCommands(KeyCommandParts parts)
    : call_(parts.call),
      state_(parts.state),
      windows_(parts.windows),
      widgets_(parts.widgets),
      log_(parts.log),
      driver_(parts.driver),
      modemSender_(parts.modemSender),
      capture_(parts.capture),
      statusLine_(parts.statusLine),
      fastMenus_(parts.fastMenus),
      chooser_(parts.chooser),
      calls_(parts.calls),
      script_(parts.script),
      shell_(parts.shell),
      configuration_(parts.configuration),
      printer_(parts.printer),
      utilities_(parts.utilities),
      transfers_(parts.transfers),
      toggles_(parts.call, parts.config, parts.dialogs, parts.log, parts.writer),
      help_(parts.windows, parts.clock, parts.statusLine),
      modem_(parts.modemCommands, parts.call, parts.carrierPoll, parts.config,
             HangUpFollowUp{[this, &config = parts.config] { driver_.readBackLineSettings(config); },
                            [this] { statusLine_.draw(); }}) {}

void KeyCommands::changeBbs() {
  fastMenus_.changeBbs(chooser_, statusLine_, log_);
}

}  // namespace dorv

namespace dorv {

// The dorv:: is needed: without it the name would find this member function again.
void KeyCommands::confirmExit() { dorv::confirmExit(windows_, widgets_, state_); }

// An empty password leaves just the carriage return. ModemEcho::none replaces the default, which
// follows local echo.
void KeyCommands::sendPasswordLine() {
  modemSender_.sendModemString(call_.entryPassword + "^M", ModemEcho::none);
}

}  // namespace dorv
