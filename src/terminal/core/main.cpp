// dorvterm: the terminal program. Builds the terminal from the host's parts (the user's
// terminal as screen and keyboard, the system clock, the ports of dorvterm.ports, the
// speaker) and runs it: start-up, the main loop, the end. Whatever it prints for the
// user comes after the user's terminal has been put back, so it stays readable in the
// shell: the farewell on standard output, fatal start-up messages and a fatal error on
// standard error with a non-zero exit status; an end asked for by SIGTERM or SIGHUP
// has no farewell and the status 128 + the signal.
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
#include "platform/host/ports_machine.h"
#include "platform/pc/ports_file.h"
#include "platform/pc/screen.h"
#include "platform/host/speaker_kinds.h"
#include "platform/host/host_signals.h"
#include "terminal/core/fatal_exit.h"
#include "terminal/core/host_idle_wait.h"
#include "terminal/core/terminal.h"
#include "terminal/core/usage_text.h"
#include "terminal/dialogs/exit_message.h"
#include "terminal/serial/port_lines.h"
#include "terminal/shell/swap_engine.h"

namespace {

void printForUser(const std::string& cp437Text, std::FILE* stream = stdout) {
  const std::string text = dorv::cp437ToUtf8(cp437Text);
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dorv;
  // Asked for before anything is read or made: the usage alone, on standard output.
  for (int i = 1; i < argc; ++i) {
    if (asksForUsage(argv[i])) {
      const std::string usage = dorvtermUsage();
      std::fwrite(usage.data(), 1, usage.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  std::signal(SIGPIPE, SIG_IGN);  // a spooler or a peer that has gone is an error, not an end
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the write (EFBIG), as a full disk does

  SystemClock clock;
  clock.endWaitsWhenReadable(endWakeFd());
  Screen screen;
  HostTerminal host;
  // The status line is the screen's last row: a window one row short shows the rest.
  HostDisplay display(host, screen, clock, WindowNeeds{screenRows - 1, "Alt-X leaves DorvTerm."});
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
  keys.holdKeysWhileTooSmall(display);
  struct HostWindowFit final : WindowFit {
    HostWindowFit(HostDisplay& d, HostKeys& k) : display(d), keys(k) {}
    bool fits() override { return display.fits(); }
    bool waitUntilFits() override {
      try {
        keys.waitWhileTooSmall();
      } catch (const LeaveAtOnce&) {
        return false;
      }
      // Still too small: the terminal hung up or a signal asked for the end.
      return display.fits();
    }
    HostDisplay& display;
    HostKeys& keys;
  } windowFit(display, keys);

  const PortsConfig ports = loadPortsFile(".", HostPortsMachine());
  // Reported once, after the end, where they stay readable; so is a sound device that
  // could not be opened.
  std::string soundProblem;
  auto reportPortsProblems = [&] {
    for (const std::string& problem : ports.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    if (!soundProblem.empty()) std::fprintf(stderr, "%s\n", soundProblem.c_str());
  };
  auto speaker = makeSpeaker(
      ports.speaker, clock,
      [&](std::string_view bytes) {
        if (host.active()) host.write(bytes);
      },
      ports.soundDevice, &soundProblem);

  // Every child program gets the user's terminal in its normal state and gives it back.
  HostHandOver handOver(host, display);
  HostProgramRunner programs(&handOver, STDIN_FILENO);

  HostIdleWait idle(keys, STDIN_FILENO);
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
  parts.windowFit = &windowFit;
  parts.programRunner = &programs;
  parts.endRequested = [] {
    if (endSignalled() == 0) return false;
    endStepTaken();
    return true;
  };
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
      reportPortsProblems();
      printForUser(start.error, stderr);
      printForUser(start.output);
      return start.exitStatus;
    }
    try {
      terminal.run();
    } catch (const LeaveAtOnce&) {
      // Alt-X while the window was too small, in whatever was waiting for a key: the
      // end closes the port and the session's files as after the exit question.
    }
    if (endSignalled() != 0) endStepTaken();
    const std::string farewell = terminal.endProgram();
    host.stop();
    reportPortsProblems();
    // Ended by SIGTERM or SIGHUP: the files are closed as on any end, and the status
    // says which signal it was.
    if (const int signal = endSignalled(); signal != 0) return 128 + signal;
    printForUser(farewell);
  } catch (const SwapReadBackFailure& failure) {
    // What the shell swapped out is gone: nothing of the session can be trusted.
    host.stop();
    reportPortsProblems();
    std::fprintf(stderr, "\n%s\n\a\a\a", failure.what());
    std::fflush(stderr);
    return EXIT_FAILURE;
  } catch (const std::exception& failure) {
    host.stop();
    reportPortsProblems();
    printForUser(exitOutput(fatalErrorLine({fatalErrorNumber(failure), 0})), stderr);
    return EXIT_FAILURE;
  }
  return 0;
}
