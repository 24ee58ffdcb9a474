/*
 * Turns drawing calls into ANSI escape sequences, in two ways. AnsiBuilder appends each call's
 * bytes to one string at once, so the order of calls is the order on the wire. ScreenCanvas
 * instead keeps a grid of cells that later calls overwrite, and ansi() walks the finished grid and
 * feeds it to an AnsiBuilder. Both return themselves from drawing calls so that calls can be
 * chained.
 */
#include "ansi_builder.h"

#include <algorithm>
#include <string>

namespace dorv::demobbs {

AnsiBuilder& AnsiBuilder::clearScreen() {
  out_ += "\x1b[0m\x1b[2J\x1b[H";
  return *this;
}

AnsiBuilder& AnsiBuilder::reset() {
  out_ += "\x1b[0m";
  return *this;
}

// Bit 3 of the foreground becomes the bold attribute and the low three bits pick the colour. For
// lightRed (12) on black, 12 & 7 is 4, which maps to 1, giving ESC [0;1;31;40m. The background
// keeps just its low three bits, so a bright background comes out as its dark form.
AnsiBuilder& AnsiBuilder::colour(int foreground, int background) {
  // ANSI numbers red and blue the other way round from the PC.
  static constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The leading 0 clears bold left by an earlier bright colour; without it a dark colour after a
  // bright one would stay bright.
  out_ += "\x1b[0;";
  if (foreground & 8) out_ += "1;";
  out_ += std::to_string(30 + ansiOrder[foreground & 7]) + ";" + std::to_string(40 + ansiOrder[background & 7]) + "m";
  return *this;
}

AnsiBuilder& AnsiBuilder::moveTo(int column, int row) {
  out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  return *this;
}

AnsiBuilder& AnsiBuilder::text(std::string_view bytes) {
  out_ += bytes;
  return *this;
}

AnsiBuilder& AnsiBuilder::repeat(char c, int count) {
  // box() passes width - 2, which is negative for a width below 2; cast to size_t it would become
  // a huge count.
  if (count > 0) out_.append(static_cast<std::size_t>(count), c);
  return *this;
}

AnsiBuilder& AnsiBuilder::newLine() {
  out_ += "\r\n";
  return *this;
}

// Width and height include the frame: a width of 10 gives two corners with 8 line characters
// between them. The cursor ends just after the bottom right corner.
AnsiBuilder& AnsiBuilder::box(int column, int row, int width, int height) {
  using namespace cp437;
  moveTo(column, row).text(std::string_view(&doubleTopLeft, 1)).repeat(doubleHorizontal, width - 2);
  text(std::string_view(&doubleTopRight, 1));
  for (int r = 1; r < height - 1; ++r) {
    moveTo(column, row + r).text(std::string_view(&doubleVertical, 1)).repeat(' ', width - 2);
    text(std::string_view(&doubleVertical, 1));
  }
  moveTo(column, row + height - 1).text(std::string_view(&doubleBottomLeft, 1)).repeat(doubleHorizontal, width - 2);
  return text(std::string_view(&doubleBottomRight, 1));
}

AnsiBuilder& AnsiBuilder::centred(int column, int row, int width, std::string_view bytes) {
  // Text longer than the field is cut to its width, and a negative width counts as 0. An odd
  // remainder goes to the right: 3 characters in a width of 10 start 7 / 2 = 3 columns in.
  int length = static_cast<int>(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(std::max(width, 0))));
  moveTo(column + (width - length) / 2, row);
  return text(bytes.substr(0, static_cast<std::size_t>(length)));
}

// Sets the colours for later drawing; cells already drawn keep theirs.
ScreenCanvas& ScreenCanvas::colour(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
  return *this;
}

ScreenCanvas& ScreenCanvas::put(int column, int row, std::string_view bytes) {
  if (row < 1 || row > rows) return *this;
  for (char c : bytes) {
    // The column advances even for characters off the screen, so text starting left of it keeps
    // its place: "abcd" at column -1 shows "c" in column 1 and "d" in column 2.
    if (column >= 1 && column <= columns) cells_[row - 1][column - 1] = {c, foreground_, background_};
    ++column;
  }
  return *this;
}

ScreenCanvas& ScreenCanvas::repeat(int column, int row, char c, int count) {
  return put(column, row, std::string(static_cast<std::size_t>(std::max(count, 0)), c));
}

ScreenCanvas& ScreenCanvas::box(int column, int row, int width, int height) {
  using namespace cp437;
  // Every part is placed by its own coordinates, since put() keeps no cursor; parts beyond the
  // screen are dropped there.
  put(column, row, std::string(1, doubleTopLeft)).repeat(column + 1, row, doubleHorizontal, width - 2);
  put(column + width - 1, row, std::string(1, doubleTopRight));
  for (int r = row + 1; r < row + height - 1; ++r) {
    put(column, r, std::string(1, doubleVertical)).repeat(column + 1, r, ' ', width - 2);
    put(column + width - 1, r, std::string(1, doubleVertical));
  }
  put(column, row + height - 1, std::string(1, doubleBottomLeft)).repeat(column + 1, row + height - 1, doubleHorizontal, width - 2);
  return put(column + width - 1, row + height - 1, std::string(1, doubleBottomRight));
}

ScreenCanvas& ScreenCanvas::centred(int column, int row, int width, std::string_view bytes) {
  int length = static_cast<int>(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(std::max(width, 0))));
  return put(column + (width - length) / 2, row, bytes.substr(0, static_cast<std::size_t>(length)));
}

std::string ScreenCanvas::ansi(int cursorColumn, int cursorRow) const {
  AnsiBuilder b;
  b.clearScreen();
  for (int row = 1; row <= rows; ++row) {
    b.moveTo(1, row);
    // -1 is no PC colour, so the first cell of each row sends its colours. After that a sequence
    // goes out just where a cell differs from the one before it.
    int foreground = -1, background = -1;
    for (int column = 1; column <= (row == rows ? columns - 1 : columns); ++column) {
      const Cell& cell = cells_[row - 1][column - 1];
      if (cell.foreground != foreground || cell.background != background) {
        foreground = cell.foreground;
        background = cell.background;
        b.colour(foreground, background);
      }
      b.text(std::string_view(&cell.ch, 1));
    }
  }
  return b.moveTo(cursorColumn, cursorRow).reset().take();
}

}  // namespace dorv::demobbs
