// The colours every dialog is drawn in, one field per role. The defaults are those of a
// new configuration record, so a program that has not loaded one still looks right.
#pragma once

#include <cstdint>

namespace dorv {

// A PC attribute from a colour (0..31, above 15 blinks) and a background (0..7), the
// way the console's textColor and textBackground combine them.
constexpr uint8_t makeAttr(int color, int background) {
  return static_cast<uint8_t>((color & 0x0F) | ((color & 0xF0) != 0 ? 0x80 : 0) | ((background & 0x07) << 4));
}

struct Palette {
  uint8_t windowColor = 7;  // text inside windows
  uint8_t windowBackground = 0;
  uint8_t frameColor = 15;
  uint8_t frameBackground = 0;
  uint8_t headerColor = 7;  // the title on the top frame line
  uint8_t headerBackground = 0;
  uint8_t shadowColor = 8;
  uint8_t shadowBackground = 0;
  uint8_t selectColor = 0;  // the highlighted choice and the field being edited
  uint8_t selectBackground = 7;
  uint8_t capitalColor = 15;  // hot letter of the other menu items, on windowBackground
  bool shadowOn = true;

  uint8_t normal() const { return makeAttr(windowColor, windowBackground); }
  uint8_t select() const { return makeAttr(selectColor, selectBackground); }
  uint8_t capital() const { return makeAttr(capitalColor, windowBackground); }
  uint8_t frame() const { return makeAttr(frameColor, frameBackground); }
  uint8_t header() const { return makeAttr(headerColor, headerBackground); }
  uint8_t shadow() const { return makeAttr(shadowColor, shadowBackground); }
};

}  // namespace dorv
