// Shows the BIOS key word of every key it receives, one line each ("#1 4800"), for the
// end-to-end tests of the keyboard; "q" ends it.
#include <cstdio>
#include <string>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/host/host_display.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_terminal.h"
#include "platform/pc/screen.h"

using namespace dorv;

int main() {
  HostTerminal terminal;
  std::string error;
  if (!terminal.start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  SystemClock clock;
  Screen screen;
  Console console(screen);
  console.write("KEY ECHO READY\r\n");
  HostDisplay display(terminal, screen, clock);
  HostKeys keys(terminal.inputFd(), clock, terminal.profile().keys);
  keys.setBeforeWait([&] { display.refresh(true); });

  for (int count = 1;; ++count) {
    auto key = keys.nextKey(-1);
    if (!key) continue;
    if (*key == 'q') break;
    char line[32];
    std::snprintf(line, sizeof line, "#%d %04X\r\n", count, *key);
    console.write(line);
  }
  return 0;
}
