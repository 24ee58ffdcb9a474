// Dorvkeym.in and Dorvkeym.out in the current directory: each exactly the 256 bytes of
// its table, entry 0 first, no header. Found whatever the letter case of their names.
#pragma once

#include <string>
#include <string_view>

#include "terminal/translate/translation_table.h"

namespace dorv {

inline constexpr std::string_view incomingTableFile = "Dorvkeym.in";
inline constexpr std::string_view outgoingTableFile = "Dorvkeym.out";
// The names the editor is opened with.
inline constexpr std::string_view incomingTableName = "INCOMING";
inline constexpr std::string_view outgoingTableName = "OUTGOING";

// Both tables become the identity, then each takes the first 256 bytes of its file. A
// file missing, unreadable or shorter than 256 bytes leaves the identity, silently.
void loadTranslationTables(const std::string& directory, TranslationTable& incoming, TranslationTable& outgoing);

// The file a table of the given name is saved to: Dorvkeym.in for "INCOMING", else
// Dorvkeym.out.
std::string_view translationFileName(std::string_view name);

enum class TableSaveResult { saved, cannotCreate, cannotWrite };

// Writes the table to a new file beside its file, which then takes the old one's place;
// a failed save removes what it wrote and leaves the old file as it was.
TableSaveResult saveTranslationTable(const std::string& directory, std::string_view name,
                                     const TranslationTable& table);

}  // namespace dorv
