// Watches the received bytes for a FastMenuCode. It keeps the behaviour boards were
// written against: the buffer is never cleared, so a restart sees bytes of earlier
// input, and a blank followed (in the buffer) by a backspace steps back two places.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "terminal/screendb/fast_menu_code.h"

namespace dorv {

class FastMenuDetector {
 public:
  // Takes one received byte; returns the key when this byte completed a code.
  std::optional<uint32_t> feed(uint8_t c) {
    if (!step(c)) [[likely]]
      return std::nullopt;
    return completedCode();
  }

  // The step of feed without building its answer: true when this byte completed the
  // thirteen positions, and completedCode then tells whether they hold a code. Runs for
  // every received byte, so it is inline and returns a plain flag (an optional built
  // here and read back costs the main loop a stall on every byte).
  bool step(uint8_t c) {
    // Even positions expect the backspace after a character.
    if (pos_ % 2 == 0 && c != fastMenuBackspace) pos_ = 1;
    // Odd positions expect a byte with bit 7 set; position 11 expects the blank.
    if (pos_ % 2 == 1 && pos_ != 11 && c < 0x80 && c != fastMenuBlank) pos_ = 0;
    buf_[static_cast<std::size_t>(pos_)] = c;
    ++pos_;
    // A blank followed in the buffer by a backspace steps back; 1 < pos_ < 12 keeps
    // both positions inside the buffer.
    if (pos_ > 1 && pos_ < 12 && buf_[static_cast<std::size_t>(pos_ - 1)] == fastMenuBlank &&
        buf_[static_cast<std::size_t>(pos_)] == fastMenuBackspace) {
      pos_ -= 2;
    }
    if (pos_ != 13) [[likely]]
      return false;
    pos_ = 1;
    return true;
  }

  // The key when the buffer holds a whole code.
  std::optional<uint32_t> completedCode() const;

  int position() const { return pos_; }

 private:
  int pos_ = 1;                  // fastMenuPos, 0..13
  std::array<uint8_t, 13> buf_{};  // fastMenuBuf, positions 0..12
};

}  // namespace dorv
