// dorvcfg: the configuration program. It takes the user's terminal as its screen and
// keyboard, edits dorvterm.cfg in the current directory and, once the terminal is put
// back, prints its farewell (or why the file could not be saved) where it stays
// readable in the shell.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config_program.h"
#include "platform/host/host_display.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_terminal.h"
#include "platform/host/key_decoder.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/cp437.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/window/window_library.h"

int main(int argc, char**) {
  using namespace dorv;
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the save (EFBIG), reported in words
  if (argc > 1) {
    std::fputs("dorvcfg takes no arguments; it edits dorvterm.cfg in the current directory.\n", stderr);
    return 2;
  }

  SystemClock clock;
  Screen screen;
  HostTerminal host;
  HostDisplay display(host, screen, clock);
  HostKeys keys(STDIN_FILENO, clock, keyDialectFor(std::getenv("TERM")), display);
  Keyboard keyboard(keys);
  Console console(screen);
  WindowLibrary windows(console, keyboard, clock, display);

  std::string error;
  if (!host.start(error)) {
    std::fprintf(stderr, "dorvcfg: %s\n", error.c_str());
    return 1;
  }
  display.redrawAll();

  ConfigProgram program(windows, ".");
  const ConfigOutcome outcome = program.run();
  host.stop();
  const std::string text = cp437ToUtf8(endingText(outcome));
  std::FILE* out = outcome.ending == ConfigEnding::saveFailed ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  return outcome.ending == ConfigEnding::saveFailed ? 1 : 0;
}
