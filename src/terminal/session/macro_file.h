// dorvterm.mac: one 2560-byte record, the ten macro slots as MacroBlock holds them, no
// header. At start-up a missing file leaves every macro empty; a file too short to
// hold the record stops the program, so that a damaged file is never half taken.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/session/macro_block.h"

namespace dorv {

inline constexpr std::string_view macroFileName = "dorvterm.mac";

enum class MacroReadStatus { loaded, missing, tooShort };

struct MacroReadResult {
  MacroReadStatus status = MacroReadStatus::missing;
  std::size_t bytesRead = 0;  // of a file too short
  int error = 0;              // errno of a failed read
};

// Fills block from the file in directory (found whatever the letter case of its name);
// the block is left zeroed (ten empty macros) unless the whole record was read.
MacroReadResult readMacroFile(const std::string& directory, MacroBlock& block);

// The lines the user reads after a failed read.
std::string macroReadReport(const MacroReadResult& result);

// Writes block as the file's one record: to a new file beside it first, which then
// takes the old one's place, so a failed save leaves the old macros whole. A new
// file is the user's alone (macros often hold passwords); one replaced keeps the
// permissions it had. False when the file could not be written.
bool writeMacroFile(const std::string& directory, const MacroBlock& block);

}  // namespace dorv
