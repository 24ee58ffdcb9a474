// Compiling script source lines into the compiled script format, one line at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shared/script/script_op.h"

namespace dorv::scriptc {

// A source line taken apart. Views into the line given to splitSourceLine.
struct SourceLine {
  std::string_view text;      // the line after its leading blanks were removed
  std::string_view keyword;   // as written, before folding; empty for a comment line
  std::string_view argument;  // after the first blank, leading blanks removed
};

// Leading blanks are spaces only (a tab is not a blank); trailing blanks stay part of
// the argument.
SourceLine splitSourceLine(std::string_view line);

// The keyword with A..Z folded to lower case and looked up; an empty keyword is "rem".
const ScriptKeyword* lookUpKeyword(std::string_view keyword);

// A number operand: an optional "+" or "-" and decimal digits, or "$" and hexadecimal
// digits. Only the low 16 bits of the written value count; taken as signed it must be
// greater than 0. Empty when the text is anything else.
std::optional<uint16_t> parseScriptNumber(std::string_view text);

enum class LineError {
  none,
  unknownKeyword,
  loopAlreadyOpen,  // "loopuntil" while a loop is open
  noOpenLoop,       // "endloop" with no open loop
  badNumber,
};

// The state of one compile: the line number, the open loop and how many bytes the
// compiled file holds so far.
class LineCompiler {
 public:
  // Compiles the next line (at most 255 characters, without its line end) and appends
  // its bytes to `out`. Nothing is appended when the line is in error.
  LineError compileLine(std::string_view line, std::vector<uint8_t>& out);
  // Appends the end marker. A loop still open is not an error.
  void finish(std::vector<uint8_t>& out);

  uint32_t lineNumber() const { return lineNumber_; }
  bool loopOpen() const { return loopStart_ >= 0; }

 private:
  uint32_t lineNumber_ = 0;
  int64_t loopStart_ = -1;  // offset of the open loop's "loopuntil" opcode, -1 for none
  uint64_t written_ = 0;    // bytes of the compiled file so far
};

}  // namespace dorv::scriptc
