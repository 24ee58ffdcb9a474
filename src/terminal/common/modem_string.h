// Strings for the modem as the user typed them: "^" and a letter (either case) is the
// control character (letter - 64, "^M" is 13), "^^" is one "^", and "~" is a pause of
// ten ticks. A caret before anything else, or at the end, is sent as a caret, so NUL
// and ESC cannot be written this way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/pc/console.h"
#include "terminal/common/byte_sink.h"

namespace dorv {

inline constexpr int modemPauseTicks = 10;

// One thing sendModemString does: send a byte, or pause.
struct ModemStep {
  bool pause = false;
  uint8_t byte = 0;
  bool operator==(const ModemStep&) const = default;
};

std::vector<ModemStep> expandModemString(std::string_view text);

// Whether a string sent is also shown: as the terminal's local echo is set, or never
// (a stored password, the dial strings).
enum class ModemEcho { asLocalEcho, none };

class ModemStringSender {
 public:
  // localEcho is the terminal's flag; while it is on every byte sent is also written
  // at the cursor through the console (not the ANSI emulator).
  // display is brought up to date before each pause, so the echo so far is seen.
  ModemStringSender(ByteSink& line, Clock& clock, Console& console, const bool& localEcho,
                    DisplayRefresh& display = noDisplay())
      : line_(line), clock_(clock), console_(console), localEcho_(localEcho), display_(display) {}

  // Returns when the last byte has been handed to the line.
  void sendModemString(std::string_view text, ModemEcho echo = ModemEcho::asLocalEcho);

 private:
  ByteSink& line_;
  Clock& clock_;
  Console& console_;
  const bool& localEcho_;
  DisplayRefresh& display_;
};

}  // namespace dorv
