// The 16 colours of the PC's text screen as a VGA draws them, and the nearest of them
// to a colour of the 256-colour palette or a 24-bit colour, so that boards sending
// such colours are shown in the PC's own.
#pragma once

#include <array>
#include <cstdint>

namespace dorv {

// Its own name: the host display's Rgb (platform/host/pc_colors.h) is another type,
// and two definitions of one name in one program break the one-definition rule.
struct RgbLevels {
  int red, green, blue;
};

// The PC colour numbers 0-15 (blue is 1, red 4, brown 6, bright white 15).
inline constexpr std::array<RgbLevels, 16> pcColourRgb = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

// The PC colour closest to an RGB colour (by squared distance; ties take the lower
// number).
constexpr int nearestPcColour(RgbLevels colour) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const RgbLevels& pc = pcColourRgb[static_cast<std::size_t>(i)];
    const long dr = colour.red - pc.red, dg = colour.green - pc.green, db = colour.blue - pc.blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// The 256-colour palette's entry as RGB: 0-15 the sixteen colours in ANSI order,
// 16-231 a 6 x 6 x 6 cube, 232-255 greys.
constexpr RgbLevels paletteRgb(int index) {
  constexpr std::array<int, 8> ansiToPc = {0, 4, 2, 6, 1, 5, 3, 7};
  if (index < 16) return pcColourRgb[static_cast<std::size_t>(ansiToPc[static_cast<std::size_t>(index & 7)] + (index & 8))];
  if (index < 232) {
    constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {levels[static_cast<std::size_t>(cube / 36)], levels[static_cast<std::size_t>(cube / 6 % 6)],
            levels[static_cast<std::size_t>(cube % 6)]};
  }
  const int grey = 8 + (index - 232) * 10;
  return {grey, grey, grey};
}

// Every entry of the 256-colour palette as its nearest PC colour.
inline constexpr std::array<uint8_t, 256> paletteToPc = [] {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<uint8_t>(nearestPcColour(paletteRgb(i)));
  return table;
}();

}  // namespace dorv
