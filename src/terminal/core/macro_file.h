// dorvterm.mac at start-up: one 2560-byte record, the ten macro slots. A missing file
// leaves every macro empty; a file too short to hold the record stops the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dorv {

inline constexpr std::string_view macroFileName = "dorvterm.mac";

enum class MacroReadStatus { loaded, missing, tooShort };

struct MacroReadResult {
  MacroReadStatus status = MacroReadStatus::missing;
  std::size_t bytesRead = 0;  // of a file too short
  int error = 0;              // errno of a failed read
};

// Fills block (2560 bytes) from the file in directory (found whatever the letter case
// of its name); the block is left zeroed (ten empty macros) unless the whole record
// was read.
MacroReadResult readMacroFile(const std::string& directory, std::array<uint8_t, 2560>& block);

// The lines the user reads after a failed read.
std::string macroReadReport(const MacroReadResult& result);

}  // namespace dorv
