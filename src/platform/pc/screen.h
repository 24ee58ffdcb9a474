// The PC text screen: 80 x 25 cells of (CP437 character, PC attribute), row by row,
// plus the hardware cursor the display shows. Every subsystem reads and writes this
// array; the host display only shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dorv {

inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;
inline constexpr std::size_t screenBytes = screenColumns * screenRows * 2;  // 4000
inline constexpr std::size_t terminalAreaBytes = screenColumns * 24 * 2;    // 3840

// BIOS cursor shapes: start line in the high byte, end line in the low byte.
inline constexpr uint16_t cursorShapeHidden = 0x1F00;
inline constexpr uint16_t cursorShapeNormal = 0x0607;

using VideoBuffer = std::array<uint8_t, screenBytes>;

struct Screen {
  VideoBuffer videoBuffer{};
  // Hardware cursor, screen positions counted from 1.
  int cursorColumn = 1;
  int cursorRow = 1;
  uint16_t cursorShape = cursorShapeNormal;
  // The attribute controller's choice for bit 7: blink, or (iCE colours) a bright
  // background.
  bool brightBackgrounds = false;

  Screen();

  static constexpr std::size_t offsetOf(int column, int row) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1)) * 2;
  }
  uint8_t charAt(int column, int row) const { return videoBuffer[offsetOf(column, row)]; }
  uint8_t attrAt(int column, int row) const { return videoBuffer[offsetOf(column, row) + 1]; }
  void put(int column, int row, uint8_t ch, uint8_t attr) {
    videoBuffer[offsetOf(column, row)] = ch;
    videoBuffer[offsetOf(column, row) + 1] = attr;
  }
  bool cursorVisible() const { return (cursorShape & 0x2000) == 0 && cursorShape != cursorShapeHidden; }
};

}  // namespace dorv
