// What the test programs that take the host terminal share: the terminal, the system
// clock, a screen with its console, the display that shows the screen and the host keys,
// which bring the display up to date before they wait. host_program_main.cpp holds their
// main: it takes the terminal (or says on standard error why it cannot) and calls the
// program's runHostProgram.
#pragma once

#include <memory>

#include "platform/host/host_display.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_terminal.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/screen.h"

namespace dorv::test {

struct HostProgram {
  HostTerminal terminal;
  SystemClock clock;
  Screen screen;
  Console console{screen};
  HostDisplay display{terminal, screen, clock};
  std::unique_ptr<HostKeys> keys;  // once the terminal is taken
};

}  // namespace dorv::test

// Each program defines it; what it returns is the exit status.
int runHostProgram(dorv::test::HostProgram& program, int argc, char** argv);
