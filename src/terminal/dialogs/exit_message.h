// What the terminal says as it ends: the farewell after a normal end, or the line that
// reports a run-time error, on a screen cleared to light grey on black.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/console.h"

namespace dorv {

struct RunTimeError {
  int number = 0;
  uint64_t address = 0;  // where it happened
};

// Upper-case hexadecimal, exactly digits wide, most significant nibble first.
std::string hexDigits(uint64_t value, int digits);

std::string farewellLine();  // "Thanks For Using DorvTerm !!!"
// "Fatal Error Number N At Address: HHHHHHHH:LLLLLLLL !!!": the address's high and low
// 32 bits, as the segment and offset were given on the PC.
std::string fatalErrorLine(const RunTimeError& error);
std::string exitLine(const std::optional<RunTimeError>& error);

// The screen as the program leaves it: the whole screen cleared to light grey on black,
// the line at the top and two line ends after it.
void showExitScreen(Console& console, std::string_view line);
// The same for standard output once the host terminal is restored: the line and two
// line ends, so an empty line follows it.
std::string exitOutput(std::string_view line);

}  // namespace dorv
