// Builds the ANSI screens of the demo board: colours, cursor moves and CP437 boxes, with
// CR LF line ends as a BBS sends them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dorv::demobbs {

// PC colour numbers 0..15; 8..15 are the bright forms.
enum Colour : int {
  black = 0, blue, green, cyan, red, magenta, brown, lightGray,
  darkGray, lightBlue, lightGreen, lightCyan, lightRed, lightMagenta, yellow, white
};

namespace cp437 {
inline constexpr char doubleTopLeft = '\xC9';
inline constexpr char doubleTopRight = '\xBB';
inline constexpr char doubleBottomLeft = '\xC8';
inline constexpr char doubleBottomRight = '\xBC';
inline constexpr char doubleHorizontal = '\xCD';
inline constexpr char doubleVertical = '\xBA';
inline constexpr char singleHorizontal = '\xC4';
inline constexpr char lightShade = '\xB0';
inline constexpr char mediumShade = '\xB1';
inline constexpr char darkShade = '\xB2';
inline constexpr char fullBlock = '\xDB';
}  // namespace cp437

class AnsiBuilder {
 public:
  AnsiBuilder& clearScreen();                       // reset colours, clear, home
  AnsiBuilder& reset();                             // ESC [ 0 m
  AnsiBuilder& colour(int foreground, int background = black);
  AnsiBuilder& moveTo(int column, int row);         // counted from 1
  AnsiBuilder& text(std::string_view bytes);
  AnsiBuilder& repeat(char c, int count);
  AnsiBuilder& newLine();                           // CR LF
  // A double-line frame, its inside cleared in the current colours.
  AnsiBuilder& box(int column, int row, int width, int height);
  // Text centred in a field of the given width at a position.
  AnsiBuilder& centred(int column, int row, int width, std::string_view bytes);

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// A screen composed as cells first (later drawing over earlier) and then sent row by
// row, each cell written once in its final colours: a terminal that already shows the
// same screen (a stored fast menu) sees no cell change while it arrives. The last row
// stops short of the last column, since a character there would scroll.
class ScreenCanvas {
 public:
  static constexpr int columns = 80;
  static constexpr int rows = 24;

  ScreenCanvas& colour(int foreground, int background);
  ScreenCanvas& put(int column, int row, std::string_view bytes);  // cut at the right edge
  ScreenCanvas& repeat(int column, int row, char c, int count);
  // A double-line frame, its inside cleared in the current colours.
  ScreenCanvas& box(int column, int row, int width, int height);
  ScreenCanvas& centred(int column, int row, int width, std::string_view bytes);

  // Clear screen, the rows, and the cursor left at (cursorColumn, cursorRow) in the
  // default colours.
  std::string ansi(int cursorColumn, int cursorRow) const;

 private:
  struct Cell {
    char ch = ' ';
    int foreground = lightGray;
    int background = black;
  };
  Cell cells_[rows][columns];
  int foreground_ = lightGray;
  int background_ = black;
};

}  // namespace dorv::demobbs
