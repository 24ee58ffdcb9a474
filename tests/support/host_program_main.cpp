/*
 * Starts the host terminal, then passes control to runHostProgram.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "support/host_program.h"

int main(int argc, char** argv) {
  dorv::test::HostProgram program;
  std::string error;
  if (!program.terminal.start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The descriptor and key profile come from the terminal, so this waits until start has
  // succeeded.
  program.keys = std::make_unique<dorv::HostKeys>(program.terminal.inputFd(), program.clock,
                                                  program.terminal.profile().keys, program.display);
  return runHostProgram(program, argc, argv);
}
