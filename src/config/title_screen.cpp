/*
 * Paints the title screen into a buffer in memory and hands that buffer out; nothing here touches
 * the real display. The painting runs from back to front on a Canvas, where a later shape simply
 * replaces the cells of an earlier one: background, shadow, panel, title, banner. The order of the
 * calls in draw() is therefore part of the picture. The finished cells are copied out of the
 * canvas and kept for later calls.
 */
#include "config/title_screen.h"

#include <array>
#include <string>

namespace dorv {
namespace {

// Code page 437 drawing characters.
constexpr uint8_t lightShade = 0xB0, mediumShade = 0xB1, fullBlock = 0xDB;
constexpr uint8_t dTopLeft = 0xC9, dTopRight = 0xBB, dBottomLeft = 0xC8, dBottomRight = 0xBC;
constexpr uint8_t dHorizontal = 0xCD, dVertical = 0xBA;
constexpr uint8_t sTopLeft = 0xDA, sTopRight = 0xBF, sBottomLeft = 0xC0, sBottomRight = 0xD9;
constexpr uint8_t sHorizontal = 0xC4, sVertical = 0xB3;

// "DORVCFG" in a five-row block letter font, '#' for a filled cell.
constexpr std::array<std::string_view, 5> bigTitle{
    "####   ###  ####  #   #  ####  #####  #### ",
    "#   # #   # #   # #   # #      #     #     ",
    "#   # #   # ####  #   # #      ####  #  ## ",
    "#   # #   # #  #   # #  #      #     #   # ",
    "####   ###  #   #   #    ####  #      #### ",
};

// A screen-sized drawing surface with columns and rows counted from 1. The shapes all end in put,
// so its bounds check covers them too.
class Canvas {
 public:
  void put(int column, int row, uint8_t ch, uint8_t attr) {
    // Cells off the screen are dropped, so a shape that runs over an edge is clipped and cannot
    // write outside the buffer.
    if (column < 1 || column > screenColumns || row < 1 || row > screenRows) return;
    const std::size_t at = Screen::offsetOf(column, row);
    cells_[at] = ch;
    cells_[at + 1] = attr;
  }
  void text(int column, int row, std::string_view s, uint8_t attr) {
    for (char c : s) put(column++, row, static_cast<uint8_t>(c), attr);
  }
  // Both corners are included: a fill from 1 to 80 colours 80 columns.
  void fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column) put(column, row, ch, attr);
  }
  // Draws the frame only and leaves the inside alone, so a filled box needs fill first and box
  // second. The sides stop one cell short of the corners, which are put last.
  void box(int left, int top, int right, int bottom, bool doubleLine, uint8_t attr) {
    const uint8_t h = doubleLine ? dHorizontal : sHorizontal, v = doubleLine ? dVertical : sVertical;
    for (int column = left + 1; column < right; ++column) {
      put(column, top, h, attr);
      put(column, bottom, h, attr);
    }
    for (int row = top + 1; row < bottom; ++row) {
      put(left, row, v, attr);
      put(right, row, v, attr);
    }
    put(left, top, doubleLine ? dTopLeft : sTopLeft, attr);
    put(right, top, doubleLine ? dTopRight : sTopRight, attr);
    put(left, bottom, doubleLine ? dBottomLeft : sBottomLeft, attr);
    put(right, bottom, doubleLine ? dBottomRight : sBottomRight, attr);
  }
  const VideoBuffer& cells() const { return cells_; }

 private:
  VideoBuffer cells_{};
};

VideoBuffer draw() {
  Canvas c;
  // A blue shaded field, lighter towards the middle; row 25 stays black for the prompt.
  for (int row = 1; row <= 24; ++row) {
    const bool edge = row <= 2 || row >= 23;
    c.fill(1, row, screenColumns, row, edge ? mediumShade : lightShade, 0x01);
  }
  c.fill(1, 25, screenColumns, 25, ' ', 0x00);

  // The main panel with its drop shadow.
  constexpr int left = 10, top = 3, right = 71, bottom = 20;
  // Two columns right and one row down from the panel. The panel then covers all but columns 72
  // and 73 and row 21, and that rest is the shadow.
  c.fill(left + 2, top + 1, right + 2, bottom + 1, ' ', 0x00);
  c.fill(left, top, right, bottom, ' ', 0x10);
  c.box(left, top, right, bottom, true, 0x1F);

  // The big title in cyan blocks.
  const int titleWidth = static_cast<int>(bigTitle[0].size());
  // The middle is column 40 and the title 43 wide, so it starts at 40 - 21 + 1 = 20 and ends at
  // 62. The width comes from the first row alone, so the other rows of bigTitle must not be
  // shorter.
  const int titleLeft = (left + right) / 2 - titleWidth / 2 + 1;
  for (std::size_t row = 0; row < bigTitle.size(); ++row)
    for (int k = 0; k < titleWidth; ++k)
      if (bigTitle[row][static_cast<std::size_t>(k)] == '#')
        c.put(titleLeft + k, top + 2 + static_cast<int>(row), fullBlock, 0x1B);
  c.text((left + right) / 2 - 11, top + 9, "Configuration  Program", 0x1F);

  // The banner, framed in a single line.
  const int bannerWidth = static_cast<int>(bannerLine.size());
  // With 53 characters the text starts at 40 - 26 = 14 and ends at 66. The frame stands at 12 and
  // 68, leaving one blank on either side; a longer banner widens the frame with it.
  const int bannerLeft = (left + right) / 2 - bannerWidth / 2;
  c.fill(bannerLeft - 2, top + 11, bannerLeft + bannerWidth + 1, top + 13, ' ', 0x70);
  c.box(bannerLeft - 2, top + 11, bannerLeft + bannerWidth + 1, top + 13, false, 0x70);
  c.text(bannerLeft, top + 12, bannerLine, 0x71);

  c.text((left + right) / 2 - 18, top + 15, "Modem  \xFA  Files  \xFA  Colors  \xFA  Protocols", 0x17);
  return c.cells();
}

}  // namespace

const VideoBuffer& configTitleScreen() {
  // Drawn on the first call only; the reference stays good until the program ends.
  static const VideoBuffer screen = draw();
  return screen;
}

}  // namespace dorv
