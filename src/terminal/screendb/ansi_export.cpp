/*
 * Walks the cells row by row and remembers the last attribute written, so that equal neighbours
 * share one colour sequence, across rows too.
 */
#include "terminal/screendb/ansi_export.h"

#include <array>

namespace dorv {

namespace {

// PC colour numbers as SGR colour offsets (PC 1 is blue, ANSI 4).
constexpr std::array<int, 8> ansiColours = {0, 4, 2, 6, 1, 5, 3, 7};

std::string sgrOf(uint8_t attr) {
  // The leading 0 clears bold and blink left from the cell before; 1Fh gives ESC[0;1;37;44m.
  std::string s = "\x1b[0";
  if (attr & 0x08) s += ";1";
  if (attr & 0x80) s += ";5";
  s += ";3" + std::to_string(ansiColours[attr & 0x07]);
  s += ";4" + std::to_string(ansiColours[(attr >> 4) & 0x07]);
  return s + "m";
}

}  // namespace

std::string ansiOfScreen(const VideoBuffer& image) {
  std::string out = "\x1b[0m\x1b[2J";
  // No attribute byte equals -1, so the first cell always writes its colours.
  int current = -1;
  for (int row = 1; row <= 24; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    for (int col = 1; col <= screenColumns; ++col) {
      uint8_t ch = image[Screen::offsetOf(col, row)];
      uint8_t attr = image[Screen::offsetOf(col, row) + 1];
      if (attr != current) {
        out += sgrOf(attr);
        current = attr;
      }
      out += static_cast<char>(ch < 0x20 ? ' ' : ch);
    }
  }
  return out + "\x1b[0m";
}

}  // namespace dorv
