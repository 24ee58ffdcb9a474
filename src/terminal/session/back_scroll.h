// The back scroll: the last 250 lines of text the terminal showed from the line, kept
// in a ring of 80-column slots. The receive chain and chat mode feed it one shown
// character at a time through recordBackScroll, on the per-byte path.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <span>
#include <string_view>

namespace dorv {

inline constexpr int backScrollLines = 250;
inline constexpr int backScrollWidth = 80;

class BackScroll {
 public:
  BackScroll() { resetBackScroll(); }

  // Printable characters fill the line and wrap at 80; CR goes back to column 1; LF
  // starts a new line at the same column; backspace rubs out the character before the
  // column. Any other byte below 32, and a backspace at column 1, only move the
  // column on by one.
  void recordBackScroll(uint8_t c) {
    if (c >= 32) {
      lines_[index(newestLine_)][static_cast<std::size_t>(column_ - 1)] = static_cast<char>(c);
    } else if (c == 8) {
      if (column_ > 1) {
        --column_;
        lines_[index(newestLine_)][static_cast<std::size_t>(column_ - 1)] = ' ';
        --column_;
      }
    } else if (c == 10) {
      --column_;
      startNewLine();
    } else if (c == 13) {
      column_ = 0;
    }
    if (++column_ > backScrollWidth) {
      column_ = 1;
      startNewLine();
    }
  }

  // A run of printable characters (none below 32), as recordBackScroll would take them
  // one by one.
  void recordGlyphs(const uint8_t* glyphs, std::size_t count) {
    while (count > 0) {
      const std::size_t take = std::min(count, static_cast<std::size_t>(backScrollWidth - column_ + 1));
      std::memcpy(lines_[index(newestLine_)].data() + (column_ - 1), glyphs, take);
      column_ += static_cast<int>(take);
      glyphs += take;
      count -= take;
      if (column_ > backScrollWidth) {
        column_ = 1;
        startNewLine();
      }
    }
  }

  // Every slot back to 80 blanks; the ring starts again at slot 1.
  void resetBackScroll();

  int oldestLine() const { return oldestLine_; }
  int newestLine() const { return newestLine_; }
  int column() const { return column_; }
  // The 80 characters of slot 1..250.
  std::string_view line(int slot) const {
    return {lines_[index(slot)].data(), static_cast<std::size_t>(backScrollWidth)};
  }

  static constexpr int nextSlot(int slot) { return slot == backScrollLines ? 1 : slot + 1; }
  static constexpr int previousSlot(int slot) { return slot == 1 ? backScrollLines : slot - 1; }

  // The ring's text, which the shell's swap writes out and reads back.
  std::span<uint8_t> storage() { return {reinterpret_cast<uint8_t*>(lines_.data()), sizeof lines_}; }

 private:
  static std::size_t index(int slot) { return static_cast<std::size_t>(slot - 1); }
  void startNewLine() {
    newestLine_ = nextSlot(newestLine_);
    lines_[index(newestLine_)].fill(' ');
    if (newestLine_ == oldestLine_) oldestLine_ = nextSlot(oldestLine_);
  }

  std::array<std::array<char, backScrollWidth>, backScrollLines> lines_{};
  int oldestLine_ = 1;
  int newestLine_ = 1;
  int column_ = 1;
};

}  // namespace dorv
