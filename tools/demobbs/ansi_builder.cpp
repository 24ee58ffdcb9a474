#include "ansi_builder.h"

#include <algorithm>

namespace dorv::demobbs {

AnsiBuilder& AnsiBuilder::clearScreen() {
  out_ += "\x1b[0m\x1b[2J\x1b[H";
  return *this;
}

AnsiBuilder& AnsiBuilder::reset() {
  out_ += "\x1b[0m";
  return *this;
}

AnsiBuilder& AnsiBuilder::colour(int foreground, int background) {
  // ANSI numbers red and blue the other way round from the PC.
  static constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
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
  if (count > 0) out_.append(static_cast<std::size_t>(count), c);
  return *this;
}

AnsiBuilder& AnsiBuilder::newLine() {
  out_ += "\r\n";
  return *this;
}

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
  int length = static_cast<int>(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(std::max(width, 0))));
  moveTo(column + (width - length) / 2, row);
  return text(bytes.substr(0, static_cast<std::size_t>(length)));
}

}  // namespace dorv::demobbs
