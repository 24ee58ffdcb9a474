// Fits a text into a field: a text longer than the field shows its first width - 1
// characters and the overflow mark 175 in the last column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dorv {

inline constexpr uint8_t overflowMark = 175;

std::string FitText(std::string_view text, int width);

}  // namespace dorv
