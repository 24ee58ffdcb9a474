// The dorvscom program: banner, usage text, and the compile of NAME.SOR into NAME.COD
// with its report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace dorv::scriptc {

// Runs the compiler on the command-line arguments (the program name left out),
// writing the console text, already UTF-8, to `console`. Returns the exit code, which
// is 0 for a compile, an error report and the usage text alike.
int runScriptCompiler(const std::vector<std::string>& arguments, std::ostream& console);

}  // namespace dorv::scriptc
