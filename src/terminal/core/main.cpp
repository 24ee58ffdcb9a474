// dorvterm: the terminal program. Builds the terminal from the host's parts (the user's
// terminal as screen and keyboard, the system clock, the ports of dorvterm.ports, the
// speaker) and runs it: start-up, the main loop, the end. Whatever it prints for the
// user (fatal start-up messages, the farewell, a fatal error) comes after the user's
// terminal has been put back, so it stays readable in the shell.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/cp437.h"
#include "platform/host/child_process.h"
#include "platform/host/host_display.h"
#include "platform/host/host_hand_over.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_terminal.h"
#include "platform/host/key_decoder.h"
#include "platform/pc/ports_file.h"
#include "platform/pc/screen.h"
#include "platform/host/speaker_kinds.h"
#include "platform/host/host_signals.h"
#include "terminal/core/fatal_exit.h"
#include "terminal/core/host_idle_wait.h"
#include "terminal/core/terminal.h"
#include "terminal/dialogs/exit_message.h"
#include "terminal/serial/port_lines.h"

namespace {

void printForUser(const std::string& cp437Text) {
  const std::string text = dorv::cp437ToUtf8(cp437Text);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dorv;
  std::signal(SIGPIPE, SIG_IGN);  // a spooler or a peer that has gone is an error, not an end

  SystemClock clock;
  Screen screen;
  HostTerminal host;
  HostDisplay display(host, screen, clock);
  // A dialog waiting for a key has sent what it had: the line's gathered bytes go out
  // before the screen is brought up to date.
  struct KeyWaitDisplay final : DisplayRefresh {
    explicit KeyWaitDisplay(HostDisplay& d) : display(d) {}
    void refreshDisplay(bool force) override {
      if (driver) driver->flushOutput();
      display.refreshDisplay(force);
    }
    HostDisplay& display;
    SerialDriver* driver = nullptr;
  } keyWait(display);
  HostKeys keys(STDIN_FILENO, clock, keyDialectFor(std::getenv("TERM")), keyWait);

  const PortsConfig ports = loadPortsFile(".");
  // Reported before the screen is taken and again after the end, where they stay readable.
  for (const std::string& problem : ports.problems) std::fprintf(stderr, "%s\n", problem.c_str());
  auto speaker = makeSpeaker(
      ports.speaker, clock,
      [&](std::string_view bytes) {
        if (host.active()) host.write(bytes);
      },
      display);

  HostIdleWait idle(keys, STDIN_FILENO);
  // A child program (a transfer protocol) gets the user's terminal in its normal state.
  HostHandOver handOver(host, display);
  HostProgramRunner programs(&handOver);
  TerminalParts parts;
  parts.screen = &screen;
  parts.clock = &clock;
  parts.keys = &keys;
  parts.speaker = speaker.get();
  parts.lines = portLines(clock, ports);
  parts.ports = ports;
  parts.arguments.assign(argv + 1, argv + argc);
  parts.idleWait = &idle;
  parts.display = &display;
  parts.programRunner = &programs;
  parts.endRequested = [] { return endSignalled() != 0; };
  parts.takeScreen = [&](std::string& error) {
    if (!host.start(error)) return false;
    installFatalExit();
    acceptEndRequests();
    display.redrawAll();
    return true;
  };

  try {
    Terminal terminal(std::move(parts));
    idle.attach(terminal.driver(), terminal.keyboard());
    keyWait.driver = &terminal.driver();
    idle.setOnInputClosed([&] { terminal.state().exitRequested = true; });

    StartOutcome start = terminal.startUp();
    if (!start.running) {
      host.stop();
      printForUser(start.output);
      return 0;
    }
    terminal.run();
    const std::string farewell = terminal.endProgram();
    host.stop();
    for (const std::string& problem : ports.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    printForUser(farewell);
  } catch (const std::exception& failure) {
    host.stop();
    printForUser(exitOutput(fatalErrorLine({fatalErrorNumber(failure), 0})));
  }
  return 0;
}
