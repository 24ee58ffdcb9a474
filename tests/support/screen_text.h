// The characters an in-memory screen shows, a row or the whole screen a row a line.
#pragma once

#include <string>

#include "platform/pc/screen.h"

namespace dorv {

inline std::string screenRowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screenColumns; ++column) text += static_cast<char>(screen.charAt(column, row));
  return text;
}

inline std::string screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= screenRows; ++row) text += screenRowText(screen, row) + "\n";
  return text;
}

}  // namespace dorv
