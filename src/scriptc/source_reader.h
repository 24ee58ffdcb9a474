// Reads a script source line by line: lines end in CR LF, a lone LF (as Linux editors
// write) or a lone CR; each line keeps at most 255 characters and the rest of a longer
// line is skipped; a Ctrl-Z ends the text, as DOS editors mark the end of a file.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace dorv::scriptc {

inline constexpr std::size_t maxSourceLine = 255;

class SourceReader {
 public:
  explicit SourceReader(std::istream& in) : in_(in) {}

  // No line is left: the end of the file, a Ctrl-Z, or a read error.
  bool atEnd();
  // The next line without its line end. False when no line is left.
  bool readLine(std::string& line);
  // Reading stopped on an error of the stream rather than at its end.
  bool failed() const { return in_.bad(); }

 private:
  std::istream& in_;
};

}  // namespace dorv::scriptc
