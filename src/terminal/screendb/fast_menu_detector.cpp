/*
 * Checks positions 1 to 12 of the buffer once step has returned true, then has FastMenuCode::keyOf
 * build the key. Position 0 is not looked at.
 */
#include "terminal/screendb/fast_menu_detector.h"

#include "terminal/screendb/fast_menu_code.h"

namespace dorv {

std::optional<uint32_t> FastMenuDetector::completedCode() const {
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
