/*
 * Drives one LineCompiler over the lines of a reader until the text ends or a line fails; only a
 * run without errors gets the end marker.
 */
#include "scriptc/source_compiler.h"

namespace dorv::scriptc {

std::optional<CompileFailure> compileSource(SourceReader& reader, std::vector<uint8_t>& code,
                                            const std::function<void()>& beforeLine) {
  LineCompiler compiler;
  std::string line;
  while (!reader.atEnd()) {
    if (beforeLine) beforeLine();
    reader.readLine(line);
    LineError error = compiler.compileLine(line, code);
    if (error != LineError::none) {
      // Copied into a string, because the view points into the local line.
      return CompileFailure{error, compiler.lineNumber(), std::string(splitSourceLine(line).text)};
    }
  }
  compiler.finish(code);
  return std::nullopt;
}

}  // namespace dorv::scriptc
