#include "terminal/screendb/fast_menu_detector.h"

#include "terminal/screendb/fast_menu_code.h"

namespace dorv {

std::optional<uint32_t> FastMenuDetector::feed(uint8_t c) {
  // Even positions expect the backspace after a character.
  if (pos_ % 2 == 0 && c != fastMenuBackspace) pos_ = 1;
  // Odd positions expect a byte with bit 7 set; position 11 expects the blank.
  if (pos_ % 2 == 1 && pos_ != 11 && c < 0x80 && c != fastMenuBlank) pos_ = 0;
  buf_[static_cast<std::size_t>(pos_)] = c;
  ++pos_;
  // A blank followed in the buffer by a backspace steps back; 1 < pos_ < 12 keeps both
  // positions inside the buffer.
  if (pos_ > 1 && pos_ < 12 && buf_[static_cast<std::size_t>(pos_ - 1)] == fastMenuBlank &&
      buf_[static_cast<std::size_t>(pos_)] == fastMenuBackspace) {
    pos_ -= 2;
  }
  if (pos_ != 13) return std::nullopt;
  pos_ = 1;
  for (std::size_t i = 2; i <= 12; i += 2) {
    if (buf_[i] != fastMenuBackspace) return std::nullopt;
  }
  if (buf_[11] != fastMenuBlank) return std::nullopt;
  for (std::size_t i = 1; i <= 9; i += 2) {
    if ((buf_[i] & 0x80) == 0) return std::nullopt;
  }
  return FastMenuCode::keyOf(buf_[1], buf_[3], buf_[5], buf_[7], buf_[9]);
}

}  // namespace dorv
