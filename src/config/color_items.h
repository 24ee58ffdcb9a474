// The items of the colours screen: the eleven palette colours and the shadow switch, in
// list order, and how Right and Left step a colour (colours 0..31, backgrounds 0..7,
// both wrapping).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/window/palette.h"

namespace dorv {

struct ColorItem {
  std::string_view text;
  uint8_t Palette::*color;  // null for the shadow switch and Quit
  int top;                  // 31 for a colour, 7 for a background
};

inline constexpr int colorItemCount = 13;
inline constexpr int shadowItem = 7;
inline constexpr int quitItem = 13;

inline constexpr std::array<ColorItem, colorItemCount> colorItems{{
    {"1 Window Color      ", &Palette::windowColor, 31},
    {"2 Window Background ", &Palette::windowBackground, 7},
    {"3 Frame Color       ", &Palette::frameColor, 31},
    {"4 Frame Background  ", &Palette::frameBackground, 7},
    {"5 Header Color      ", &Palette::headerColor, 31},
    {"6 Header Background ", &Palette::headerBackground, 7},
    {"7 Shadow            ", nullptr, 1},
    {"8 Shadow Color      ", &Palette::shadowColor, 31},
    {"9 Shadow Background ", &Palette::shadowBackground, 7},
    {"A Select Color     ", &Palette::selectColor, 31},
    {"B Select Background", &Palette::selectBackground, 7},
    {"C Capital Color    ", &Palette::capitalColor, 31},
    {"Q Quit             ", nullptr, 0},
}};

// One step of item 1..12 (the shadow item flips); a value out of its range steps into it.
void stepColorItem(Palette& palette, int item, bool up);

}  // namespace dorv
