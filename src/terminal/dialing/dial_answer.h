// What the dial loop takes of the line: the modem's answer to the dial and no more.
// Every byte it takes goes to the matcher. Until a connect or failure string has
// matched, every byte is the modem's; after that only the rest of that string's line,
// through the CR or LF that ends it (and an LF right after that CR). What follows is the board's and stays in the receive ring
// for the terminal. The last line the modem sent before a failure string is kept as the
// failure's reason (a modem's "HOST KEY CHANGED" before its NO CARRIER).
#pragma once

#include <cstdint>
#include <string>

#include "shared/config/config_record.h"
#include "terminal/dialing/dial_matcher.h"

namespace dorv {

// A reason line is kept up to this many characters.
inline constexpr std::size_t reasonLineLength = 40;

class DialAnswer {
 public:
  explicit DialAnswer(const ConfigRecord& config) : matcher_(config) {}

  // A new dial: nothing matched, no line seen.
  void reset();
  // Whether next, the byte waiting on the line, belongs to the modem's answer.
  bool takes(uint8_t next) const;
  // Takes a byte that takes() accepted. A matched string becomes the result text.
  void feed(uint8_t byte, std::string& lastResult);

  const DialMatcher& matcher() const { return matcher_; }
  // The line before a matched failure string, when it came whole (the answer's first
  // bytes may be the tail of the dial command's echo) and was neither the echo of a
  // command nor an OK; empty otherwise.
  const std::string& reason() const { return reason_; }

 private:
  enum class Stage { matching, restOfLine, afterCr, done };
  void endOfLine(uint8_t byte);
  void trackLine(uint8_t byte);

  DialMatcher matcher_;
  Stage stage_ = Stage::matching;
  std::string line_;        // the line being received, its printable characters
  bool lineWhole_ = false;  // it began after a line end, not before the first byte taken
  std::string lastLine_;    // the last complete line that was not empty, if it came whole
  std::string reason_;
};

}  // namespace dorv
