#include "terminal/core/utility_commands.h"

#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"
#include "terminal/session/macro_sender.h"
#include "terminal/translate/translation_files.h"

namespace dorv {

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

void UtilityCommands::loadTranslationTables() { dorv::loadTranslationTables(directory_, incoming_, outgoing_); }

void UtilityCommands::editIncomingTable() { tableEditor_.editTranslationTable(incoming_, incomingTableName); }

void UtilityCommands::editOutgoingTable() { tableEditor_.editTranslationTable(outgoing_, outgoingTableName); }

}  // namespace dorv

namespace dorv::commands {

void backScroll(CommandContext& c, const CommandCall&) { c.utilities.backScrollView(); }

void screenImage(CommandContext& c, const CommandCall&) { c.utilities.writeScreenImage(0); }

void editMacros(CommandContext& c, const CommandCall&) { c.utilities.editMacros(); }

// Alt-1 ... Alt-9 are macros 1 ... 9, Alt-0 is macro 0.
void sendMacro(CommandContext& c, const CommandCall& call) {
  if (const std::optional<int> macro = macroOfScanCode(call.scanCode)) c.utilities.sendMacro(*macro);
}

void chat(CommandContext& c, const CommandCall&) { c.utilities.chatMode(); }

// The terminal window, cleared in the emulator's colours; the status line stays.
void clearScreen(CommandContext& c, const CommandCall&) {
  c.console.textColor(c.writer.textColor());
  c.console.textBackground(c.writer.backColor());
  c.console.clrScr();
}

void translationUsage(CommandContext& c, const CommandCall&) { c.utilities.translationUsageMenu(); }

void incomingTable(CommandContext& c, const CommandCall&) { c.utilities.editIncomingTable(); }

void outgoingTable(CommandContext& c, const CommandCall&) { c.utilities.editOutgoingTable(); }

}  // namespace dorv::commands
