/*
 * Runs the session utilities from the command table: each body takes the part it needs from the
 * context and makes one call on it, and the key's scan code matters only for the macros. Both
 * translation tables go through the same editor, which is told by its arguments which one to
 * change.
 */
#include "terminal/core/utility_commands.h"

#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"
#include "terminal/session/macro_sender.h"
#include "terminal/translate/translation_files.h"

namespace dorv {

// Building the struct does not read the files, so the tables hold their contents only after this
// call.
void TranslationTables::load() { loadTranslationTables(directory, incoming, outgoing); }

}  // namespace dorv

namespace dorv::commands {

void backScroll(CommandContext& c, const CommandCall&) { c.backScrollViewer.backScrollView(); }

void screenImage(CommandContext& c, const CommandCall&) { c.screenImage.writeScreenImage(0); }

void editMacros(CommandContext& c, const CommandCall&) { c.macroEditor.editMacros(); }

// Alt-1 ... Alt-9 are macros 1 ... 9, Alt-0 is macro 0.
void sendMacro(CommandContext& c, const CommandCall& call) {
  // A scan code that belongs to no macro gives an empty optional, and nothing is sent.
  if (const std::optional<int> macro = macroOfScanCode(call.scanCode)) c.macros.sendMacroNumber(*macro);
}

void chat(CommandContext& c, const CommandCall&) { c.chat.chatMode(); }

// The terminal window, cleared in the emulator's colours; the status line stays.
void clearScreen(CommandContext& c, const CommandCall&) {
  // Both colours must be set before clrScr(), because the cleared cells take the colours current
  // at that moment.
  c.console.textColor(c.writer.textColor());
  c.console.textBackground(c.writer.backColor());
  c.console.clrScr();
}

void translationUsage(CommandContext& c, const CommandCall&) {
  c.translation.editor.translationUsageMenu(c.translation.flags);
}

void incomingTable(CommandContext& c, const CommandCall&) {
  c.translation.editor.editTranslationTable(c.translation.incoming, incomingTableName);
}

void outgoingTable(CommandContext& c, const CommandCall&) {
  c.translation.editor.editTranslationTable(c.translation.outgoing, outgoingTableName);
}

}  // namespace dorv::commands
