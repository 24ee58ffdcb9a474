// The PC's 16 colours as the host terminal shows them. The PC numbers its colours
// blue-green-red from bit 0; ANSI numbers them red-green-blue, so blue and red swap.
#pragma once

#include <array>
#include <cstdint>

namespace dorv {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// How the host terminal is told a colour.
enum class ColorMode {
  ansi8,      // SGR 30-37/40-47; the bright foregrounds as bold
  ansi16,     // SGR 90-97 for the bright foregrounds
  trueColor,  // SGR 38;2;r;g;b with the VGA palette
};

// The ANSI colour number (0-7, plus 8 for the bright half) of PC colour 0-15.
constexpr std::array<uint8_t, 16> pcToAnsiColor = {
    0,   // 0 black
    4,   // 1 blue
    2,   // 2 green
    6,   // 3 cyan
    1,   // 4 red
    5,   // 5 magenta
    3,   // 6 brown (ANSI yellow)
    7,   // 7 light grey
    8,   // 8 dark grey (bright black)
    12,  // 9 light blue
    10,  // 10 light green
    14,  // 11 light cyan
    9,   // 12 light red
    13,  // 13 light magenta
    11,  // 14 yellow
    15,  // 15 white
};

// The VGA text-mode palette.
constexpr std::array<Rgb, 16> vgaPalette = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// A PC attribute split into its parts.
constexpr int attrForeground(uint8_t attr) { return attr & 0x0F; }
constexpr int attrBackground(uint8_t attr) { return (attr >> 4) & 0x07; }
constexpr bool attrBlinks(uint8_t attr) { return (attr & 0x80) != 0; }

// The colour mode for a terminal: true colour when COLORTERM says so, else by the number
// of colours its terminfo entry gives.
ColorMode chooseColorMode(const char* colorTerm, int terminfoColors);

}  // namespace dorv
