/*
 * Builds the sentence shown for a failed compile by splitting the failed line again and choosing
 * the wording by its LineError. Only a bad number takes more work: its argument is examined a
 * second time to find out why it was refused. The line's own bytes are quoted unconverted, so the
 * caller has to turn the result into UTF-8.
 */
#include "scriptc/compile_error_reason.h"

#include <string_view>

namespace dorv::scriptc {
namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string numberReason(const SourceLine& line) {
  const std::string keyword(line.keyword);
  std::string_view argument = line.argument;
  if (argument.empty()) return keyword + " needs a number after it";
  const std::size_t last = argument.find_last_not_of(' ');
  if (last == std::string_view::npos) return keyword + " needs a number after it";
  if (last + 1 < argument.size()) {
    const std::string_view number = argument.substr(0, last + 1);
    // For "12 " the trimmed "12" parses, so the blank alone is at fault; "12x " falls through to
    // the digit check.
    if (parseScriptNumber(number)) return "A blank follows the number " + quoted(number) + ": nothing may come after it";
  }
  std::string_view digits = argument;
  int base = 10;
  if (digits.front() == '$') {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.front() == '+' || digits.front() == '-') {
    digits.remove_prefix(1);
  }
  // A lone "$", "+" or "-" leaves no digits and counts as malformed.
  bool wellFormed = !digits.empty();
  for (char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    const bool hex = decimal || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!(base == 16 ? hex : decimal)) wellFormed = false;
  }
  if (!wellFormed) return quoted(argument) + " is not a number (decimal digits, or $ and hexadecimal digits)";
  // Well formed yet refused: 40000, for one, is -25536 as a signed 16-bit value.
  return "The number " + quoted(argument) + " is out of range: it must be from 1 to 32767";
}

}  // namespace

std::string compileErrorReason(const CompileFailure& failure) {
  const SourceLine line = splitSourceLine(failure.lineText);
  switch (failure.error) {
    case LineError::unknownKeyword:
      // A tab does not end or precede a keyword, so it stays inside it.
      if (line.keyword.find('\t') != std::string_view::npos)
        return "Unknown keyword " + quoted(line.keyword) + " (a tab is not a blank: indent with spaces)";
      return "Unknown keyword " + quoted(line.keyword);
    case LineError::loopAlreadyOpen:
      return "loopuntil while a loop is still open: loops do not nest, close it with endloop first";
    case LineError::noOpenLoop:
      return "endloop without a loopuntil before it";
    case LineError::badNumber:
      return numberReason(line);
    case LineError::none:
      break;
  }
  return {};
}

}  // namespace dorv::scriptc
