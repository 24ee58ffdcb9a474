// Watches the received bytes for a FastMenuCode. It keeps the behaviour boards were
// written against: the buffer is never cleared, so a restart sees bytes of earlier
// input, and a blank followed (in the buffer) by a backspace steps back two places.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace dorv {

class FastMenuDetector {
 public:
  // Takes one received byte; returns the key when this byte completed a code.
  std::optional<uint32_t> feed(uint8_t c);

  int position() const { return pos_; }

 private:
  int pos_ = 1;                  // fastMenuPos, 0..13
  std::array<uint8_t, 13> buf_{};  // fastMenuBuf, positions 0..12
};

}  // namespace dorv
