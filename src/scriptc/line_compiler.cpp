/*
 * Turns source lines one by one into instruction bytes. compileLine splits a line, looks its
 * keyword up and lets the operand kind of the entry found decide how the argument is read. The
 * object carries the open loop and the byte count from line to line, since a loop position is an
 * offset saved from an earlier line. One object must therefore see a script's lines in order, with
 * finish called last.
 */
#include "scriptc/line_compiler.h"

#include <string>

#include "shared/script/compiled_script.h"

namespace dorv::scriptc {
namespace {

std::string_view dropLeadingBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// Letters get their value before the base is checked, so in base 10 an 'a' becomes 10, fails value
// < base and gives -1.
int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

SourceLine splitSourceLine(std::string_view line) {
  SourceLine parts;
  parts.text = dropLeadingBlanks(line);
  std::size_t blank = parts.text.find(' ');
  if (blank == std::string_view::npos) {
    parts.keyword = parts.text;
  } else {
    parts.keyword = parts.text.substr(0, blank);
    parts.argument = dropLeadingBlanks(parts.text.substr(blank + 1));
  }
  return parts;
}

const ScriptKeyword* lookUpKeyword(std::string_view keyword) {
  // An empty or all-blank line ends up here and compiles like a comment, to no bytes.
  if (keyword.empty()) return findScriptKeyword("rem");
  std::string folded(keyword);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return findScriptKeyword(folded);
}

std::optional<uint16_t> parseScriptNumber(std::string_view text) {
  int base = 10;
  bool negative = false;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint16_t value = 0;  // arithmetic modulo 2^16 keeps exactly the low 16 bits
  for (char c : text) {
    int digit = digitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = static_cast<uint16_t>(value * base + digit);
  }
  if (negative) value = static_cast<uint16_t>(0x10000 - value);
  // The test sees the wrapped value: 65537 has become 1 and passes, 40000 is above 0x7FFF and
  // fails, and -65535 passes as 0x10000 - 65535 = 1.
  if (value == 0 || value > 0x7FFF) return std::nullopt;  // not greater than 0 as signed
  return value;
}

LineError LineCompiler::compileLine(std::string_view line, std::vector<uint8_t>& out) {
  ++lineNumber_;
  SourceLine parts = splitSourceLine(line);
  const ScriptKeyword* entry = lookUpKeyword(parts.keyword);
  if (entry == nullptr) return LineError::unknownKeyword;
  if (entry->op == ScriptOp::rem) return LineError::none;

  ScriptInstruction instruction;
  instruction.opcode = static_cast<uint8_t>(entry->op);
  switch (entry->operand) {
    case OperandKind::none: break;
    case OperandKind::string: instruction.text = std::string(parts.argument); break;
    case OperandKind::number: {
      std::optional<uint16_t> number = parseScriptNumber(parts.argument);
      if (!number) return LineError::badNumber;
      instruction.number = *number;
      break;
    }
    case OperandKind::loopPosition:
      if (!loopOpen()) return LineError::noOpenLoop;
      instruction.loopTarget = static_cast<uint32_t>(loopStart_);
      break;
  }
  if (entry->op == ScriptOp::loopUntil) {
    if (loopOpen()) return LineError::loopAlreadyOpen;
    // Taken before the append, so it is the offset of the opcode itself. No error return follows,
    // so a failed line changes nothing but the line number.
    loopStart_ = static_cast<int64_t>(written_);
  } else if (entry->op == ScriptOp::endLoop) {
    loopStart_ = -1;
  }

  // Only the growth of `out` is counted, so the caller may empty it between calls without shifting
  // later loop offsets.
  std::size_t before = out.size();
  appendInstruction(out, instruction);
  written_ += out.size() - before;
  return LineError::none;
}

void LineCompiler::finish(std::vector<uint8_t>& out) {
  out.push_back(static_cast<uint8_t>(ScriptOp::endOfScript));
  ++written_;
}

}  // namespace dorv::scriptc
