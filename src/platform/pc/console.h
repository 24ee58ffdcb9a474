// The console: a text window on the Screen with a cursor and current colours, as the
// PC's console unit kept them. Positions given to gotoXY and returned by whereX/whereY
// are counted from 1 inside the current window; window() takes screen positions.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/screen.h"

namespace dorv {

class Console {
 public:
  explicit Console(Screen& screen);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Sets the window (screen positions, inclusive) and homes the cursor in it.
  // An invalid rectangle is ignored.
  void window(int x1, int y1, int x2, int y2);
  int windowLeft() const { return left_; }
  int windowTop() const { return top_; }
  int windowRight() const { return right_; }
  int windowBottom() const { return bottom_; }
  int windowWidth() const { return right_ - left_ + 1; }
  int windowHeight() const { return bottom_ - top_ + 1; }

  // A position outside the window leaves the cursor where it is.
  void gotoXY(int x, int y);
  int whereX() const { return screen_.cursorColumn - left_ + 1; }
  int whereY() const { return screen_.cursorRow - top_ + 1; }

  // A foreground above 15 uses its low four bits and sets blink; a background uses
  // its low three bits.
  void textColor(int color);
  void textBackground(int color);
  uint8_t textAttr() const { return attr_; }
  void setTextAttr(uint8_t attr) { attr_ = attr; }

  // Writes one byte: CR, LF and BS move the cursor, every other byte is drawn as its
  // glyph. Writing in the window's last column wraps at once; passing the bottom row
  // scrolls the window up, the new row taking the current colours.
  void writeChar(uint8_t c);
  void write(std::string_view text);
  // Writes text at a window position without the control-character meanings: every
  // byte is drawn as its glyph.
  void writeGlyph(uint8_t c);

  void clrScr();  // the window in the current colours, cursor home
  void clrEol();  // from the cursor to the window's right edge, current colours

  // Writes a cell at a screen position without moving the cursor.
  void putCell(int column, int row, uint8_t ch, uint8_t attr) { screen_.put(column, row, ch, attr); }

 private:
  void advance();
  void lineFeed();
  void scrollUp();

  Screen& screen_;
  int left_ = 1, top_ = 1, right_ = screenColumns, bottom_ = screenRows;
  uint8_t attr_ = 0x07;
};

}  // namespace dorv
