/*
 * Builds the session utilities over the terminal's parts and ties the translation table files to
 * the tables in the serial driver.
 */
#include "terminal/core/utility_commands.h"

#include "terminal/core/key_commands.h"
#include "terminal/translate/translation_files.h"

namespace dorv {

// The directory is moved out of parts first, so the editors take directory_, which must stay
// declared ahead of them; image_ likewise precedes the viewer that uses it.
UtilityCommands::UtilityCommands(UtilityCommandParts parts)
    : directory_(std::move(parts.directory)),
      image_(parts.windows, parts.config.imageFileName),
      viewer_(parts.backScroll, parts.windows, parts.widgets, image_, parts.tagging),
      chatCopies_(parts.shownCopies),
      chat_(parts.windows, parts.writer, parts.received, parts.line, chatCopies_, parts.log, parts.speaker,
            parts.config.soundsOn),
      macroSender_(parts.macros, parts.modemSender),
      macroEditor_(parts.macros, parts.windows, parts.widgets, directory_),
      incoming_(parts.driver),
      outgoing_(parts.driver),
      tableFlags_(parts.driver),
      tableEditor_(parts.windows, parts.widgets, directory_) {}

// The dorv:: prefix is needed: the bare name would find this member instead of the free function.
void UtilityCommands::loadTranslationTables() { dorv::loadTranslationTables(directory_, incoming_, outgoing_); }

void UtilityCommands::editIncomingTable() { tableEditor_.editTranslationTable(incoming_, incomingTableName); }

void UtilityCommands::editOutgoingTable() { tableEditor_.editTranslationTable(outgoing_, outgoingTableName); }

}  // namespace dorv
