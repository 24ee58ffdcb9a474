// dorvscom: compiles the log-on script NAME.SOR into NAME.COD.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "scriptc/compiler_program.h"

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a failed write, reported as such
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return dorv::scriptc::runScriptCompiler(arguments, std::cout, std::cerr);
}
