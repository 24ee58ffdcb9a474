/*
 * Builds the program's last line from an optional run-time error, then either draws it through the
 * console or formats it for standard output.
 */
#include "terminal/dialogs/exit_message.h"

namespace dorv {

std::string hexDigits(uint64_t value, int digits) {
  std::string out;
  // The first shift brings the top nibble down: 0x1A with 4 digits shifts by 12, 8, 4 and 0 and
  // gives "001A". Higher nibbles are dropped, and digits may be at most 16.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    const auto nibble = static_cast<int>((value >> shift) & 0x0F);
    out += static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
  }
  return out;
}

std::string farewellLine() { return "Thanks For Using DorvTerm !!!"; }

std::string fatalErrorLine(const RunTimeError& error) {
  return "Fatal Error Number " + std::to_string(error.number) + " At Address: " + hexDigits(error.address >> 32, 8) +
         ":" + hexDigits(error.address & 0xFFFFFFFFu, 8) + " !!!";
}

std::string exitLine(const std::optional<RunTimeError>& error) {
  return error ? fatalErrorLine(*error) : farewellLine();
}

void showExitScreen(Console& console, std::string_view line) {
  // The window and colours come before the clear, because the clear depends on them.
  console.window(1, 1, screenColumns, screenRows);
  console.textColor(7);
  console.textBackground(0);
  console.clrScr();
  console.write(line);
  console.write("\r\n\r\n");
}

std::string exitOutput(std::string_view line) { return std::string(line) + "\n\n"; }

}  // namespace dorv
