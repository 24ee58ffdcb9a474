/*
 * Draws text into a rectangular window of the Screen's cell array and keeps the cursor inside it.
 * Bytes go from write() through writeChar() to writeGlyph(), whose advance() wraps at the right
 * edge and, through lineFeed(), scrolls at the bottom. The cursor lives in the Screen in screen
 * positions, while the window and the current colours live here.
 */
#include "platform/pc/console.h"

#include <cstring>

namespace dorv {

Console::Console(Screen& screen) : screen_(screen) {}

void Console::window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > screenColumns || y2 > screenRows || x1 > x2 || y1 > y2) return;
  left_ = x1;
  top_ = y1;
  right_ = x2;
  bottom_ = y2;
  screen_.cursorColumn = left_;
  screen_.cursorRow = top_;
}

void Console::gotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > windowWidth() || y > windowHeight()) return;
  // Window positions count from 1, hence the -1: in a window whose left edge is 10, x = 1 is
  // screen column 10.
  screen_.cursorColumn = left_ + x - 1;
  screen_.cursorRow = top_ + y - 1;
}

void Console::textColor(int color) {
  auto fg = static_cast<uint8_t>(color & 0x0F);
  uint8_t blink = (color & 0xF0) != 0 ? 0x80 : 0;
  // Bits 4-6, the background, are kept. With attr_ 0x17, colour 20 (0x14) gives 0x10 | 0x04 | 0x80
  // = 0x94: blinking red on blue.
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | fg | blink);
}

void Console::textBackground(int color) {
  // 0x8F keeps the blink bit and the foreground; colour 9 is cut to 1.
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
}

void Console::writeChar(uint8_t c) {
  switch (c) {
    case 13:
      screen_.cursorColumn = left_;
      return;
    case 10:
      lineFeed();
      return;
    case 8:
      if (screen_.cursorColumn > left_) --screen_.cursorColumn;
      return;
    default:
      writeGlyph(c);
  }
}

void Console::writeGlyph(uint8_t c) {
  screen_.put(screen_.cursorColumn, screen_.cursorRow, c, attr_);
  advance();
}

void Console::write(std::string_view text) {
  for (char c : text) writeChar(static_cast<uint8_t>(c));
}

void Console::advance() {
  if (screen_.cursorColumn < right_) {
    ++screen_.cursorColumn;
    return;
  }
  // The wrap comes right after the last column is drawn, so filling the bottom right cell scrolls
  // the window at once.
  screen_.cursorColumn = left_;
  lineFeed();
}

void Console::lineFeed() {
  if (screen_.cursorRow < bottom_)
    ++screen_.cursorRow;
  else
    scrollUp();
}

void Console::scrollUp() {
  auto& vb = screen_.videoBuffer;
  // Each cell is two bytes, the character and then its attribute.
  const std::size_t width = static_cast<std::size_t>(windowWidth()) * 2;
  if (left_ == 1 && right_ == screenColumns) {
    // Full-width rows lie end to end: one move scrolls them all.
    if (bottom_ > top_)
      std::memmove(&vb[Screen::offsetOf(1, top_)], &vb[Screen::offsetOf(1, top_ + 1)],
                   width * static_cast<std::size_t>(bottom_ - top_));
  } else {
    // Rows must go from the top down: each is read before it is overwritten. The other way round,
    // the bottom row would be copied into every row.
    for (int row = top_; row < bottom_; ++row)
      std::memmove(&vb[Screen::offsetOf(left_, row)], &vb[Screen::offsetOf(left_, row + 1)], width);
  }
  const uint8_t attr = attr_;
  // The bottom row is blanked even in a window one row high, where nothing was moved.
  uint8_t* cell = &vb[Screen::offsetOf(left_, bottom_)];
  for (int column = left_, right = right_; column <= right; ++column) {
    *cell++ = ' ';
    *cell++ = attr;
  }
}

void Console::clrScr() {
  for (int row = top_; row <= bottom_; ++row)
    for (int column = left_; column <= right_; ++column) screen_.put(column, row, ' ', attr_);
  screen_.cursorColumn = left_;
  screen_.cursorRow = top_;
}

void Console::clrEol() {
  // The cursor itself stays where it is.
  for (int column = screen_.cursorColumn; column <= right_; ++column)
    screen_.put(column, screen_.cursorRow, ' ', attr_);
}

}  // namespace dorv
