// Compiling a whole script source: every line in turn, then the end marker.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scriptc/line_compiler.h"
#include "scriptc/source_reader.h"

namespace dorv::scriptc {

// The first error of a compile: what it was, its line number and the line as it stood
// after its leading blanks were removed.
struct CompileFailure {
  LineError error = LineError::none;
  uint32_t lineNumber = 0;
  std::string lineText;
};

// Compiles the lines of `reader` into `code`, calling `beforeLine` before each line is
// read. The first error stops the compile; `code` then holds no usable script.
std::optional<CompileFailure> compileSource(SourceReader& reader, std::vector<uint8_t>& code,
                                            const std::function<void()>& beforeLine = {});

}  // namespace dorv::scriptc
