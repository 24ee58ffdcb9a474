/*
 * Cuts a character stream into lines, peeking before it consumes so that a Ctrl-Z stays unread and
 * every later call also finds the end.
 */
#include "scriptc/source_reader.h"

namespace dorv::scriptc {
namespace {

constexpr int endOfText = 0x1A;  // Ctrl-Z

}  // namespace

bool SourceReader::atEnd() {
  if (!in_.good()) return true;
  int next = in_.peek();
  return next == std::istream::traits_type::eof() || next == endOfText;
}

bool SourceReader::readLine(std::string& line) {
  line.clear();
  if (atEnd()) return false;
  using traits = std::istream::traits_type;
  for (;;) {
    int c = in_.peek();
    if (c == traits::eof() || c == endOfText) break;  // the last line had no line end
    in_.get();
    if (c == '\n') break;
    if (c == '\r') {
      if (in_.peek() == '\n') in_.get();
      break;
    }
    // Characters past the limit are still consumed, so the next call starts on a new line.
    if (line.size() < maxSourceLine) line.push_back(traits::to_char_type(c));
  }
  return true;
}

}  // namespace dorv::scriptc
