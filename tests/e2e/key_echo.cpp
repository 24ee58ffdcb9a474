// Shows the BIOS key word of every key it receives, one line each ("#1 4800"), for the
// end-to-end tests of the keyboard; "q" ends it.
#include <cstdio>

#include "support/host_program.h"

using namespace dorv;

int runHostProgram(test::HostProgram& program, int, char**) {
  Console& console = program.console;
  console.write("KEY ECHO READY\r\n");

  for (int count = 1;; ++count) {
    auto key = program.keys->nextKey(-1);
    if (!key) continue;
    if (*key == 'q') break;
    char line[32];
    std::snprintf(line, sizeof line, "#%d %04X\r\n", count, *key);
    console.write(line);
  }
  return 0;
}
