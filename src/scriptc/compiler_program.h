// The dorvscom program: banner, usage text, and the compile of NAME.SOR into NAME.COD
// with its report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dorv::scriptc {

// Runs the compiler on the command-line arguments (the program name left out),
// writing the console text, already UTF-8, to `console` and what went wrong to
// `errors`. Returns the exit code: 0 for a compile and for the usage text, 1 when the
// source has an error or a file cannot be read or written.
int runScriptCompiler(const std::vector<std::string>& arguments, std::ostream& console, std::ostream& errors);

}  // namespace dorv::scriptc
