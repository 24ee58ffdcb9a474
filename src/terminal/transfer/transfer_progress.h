// What a transfer program reports on its terminal, gathered for the transfer window:
// the file it names ("Receiving: NAME", "Sending: NAME", as the common protocol
// programs write it) and its latest line of progress (bytes and rate, in the program's
// own words). Programs redraw their progress in place with CR, so a line ends at CR as
// well as at LF. Escape sequences and other control codes are dropped, UTF-8 becomes
// code page 437 ("?" where it has no glyph), and a line is kept to a bounded length.
#pragma once

#include <string>
#include <string_view>

namespace dorv {

class TransferProgress {
 public:
  static constexpr std::size_t longestLine = 160;

  void take(std::string_view text);
  // Code page 437 text; empty until the program has said.
  const std::string& file() const { return file_; }
  // The line being written, else the last one written that was not blank.
  const std::string& latest() const;

 private:
  void endLine();
  void put(char c);
  void putCodePoint(char32_t c);

  enum class Escape { none, start, sequence, string };
  Escape escape_ = Escape::none;
  char32_t pending_ = 0;   // a UTF-8 sequence being read
  int pendingLeft_ = 0;
  std::string line_;
  std::string last_;
  std::string file_;
};

}  // namespace dorv
