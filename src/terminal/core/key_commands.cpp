#include "terminal/core/key_commands.h"

namespace dorv {

KeyCommands::KeyCommands(KeyCommandParts parts)
    : windows_(parts.windows),
      log_(parts.log),
      driver_(parts.driver),
      modemSender_(parts.modemSender),
      capture_(parts.capture),
      statusLine_(parts.statusLine),
      fastMenus_(parts.fastMenus),
      chooser_(parts.chooser),
      transfers_(parts.transfers),
      toggles_(parts.call, parts.config, parts.dialogs, parts.log, parts.writer),
      help_(parts.windows, parts.clock, [this] { statusLine_.draw(); }),
      modem_(parts.modemCommands, parts.call, parts.carrierPollCount, parts.config,
             HangUpFollowUp{[this, &config = parts.config] { driver_.readBackLineSettings(config); },
                            [this] { statusLine_.draw(); }}) {}

void KeyCommands::changeBbs() {
  fastMenus_.changeBbs(
      chooser_,
      [this] {
        statusLine_.draw();
        statusLine_.drawClock();
      },
      [this](std::string_view text) { log_.writeLogLine(text); });
}

}  // namespace dorv
