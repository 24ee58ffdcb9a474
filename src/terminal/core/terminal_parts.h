// The platform parts a terminal is built from. The real program hands in the host
// terminal's screen, keys, clock, speaker and ports; a test hands in an in-memory
// screen, scripted keys, a virtual clock and a fake line, and drives the loop itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports_file.h"
#include "platform/pc/program_runner.h"
#include "platform/pc/screen.h"
#include "platform/pc/speaker.h"
#include "platform/pc/window_fit.h"
#include "terminal/dialogs/file_search.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {

// How an idle loop turn waits: at most timeoutMillis, returning as soon as a byte is
// received or a key is typed.
class IdleWait {
 public:
  virtual ~IdleWait() = default;
  virtual void waitForActivity(int timeoutMillis) = 0;
};

// Dials the entries the command line names, in the first loop turn.
class CommandLineDial {
 public:
  virtual ~CommandLineDial() = default;
  virtual void dialFromCommandLine(const std::vector<std::string>& arguments) = 0;
};

class AutomaticDownload;

struct TerminalParts {
  Screen* screen = nullptr;
  Clock* clock = nullptr;
  KeySource* keys = nullptr;
  Speaker* speaker = nullptr;
  LineFactory lines;  // what each COM port is
  PortsConfig ports;
  // Where dorvterm.cfg and dorvterm.mac are; the session's files are named relative to
  // the current directory.
  std::string directory = ".";
  std::vector<std::string> arguments;  // the command line, without the program's name

  // Null: the terminal waits through the serial driver and polls the keyboard.
  IdleWait* idleWait = nullptr;
  // The directory search the database chooser lists *.zhd files with; null: the disk.
  FileSearch* fileSearch = nullptr;
  // Null: a completed start string starts the terminal's own automatic download.
  AutomaticDownload* automaticDownload = nullptr;
  // Null: the terminal's own dialing directory dials the entries the arguments name.
  CommandLineDial* commandLineDial = nullptr;
  // The host display, brought up to date by the loop before it waits and given to what
  // waits with something drawn (the windows, the modem strings); null: none.
  DisplayRefresh* display = nullptr;
  // Runs every child program (the shell, hot-key programs, the configuration program,
  // transfer programs), lending it the user's terminal; null: no program starts.
  ProgramRunner* programRunner = nullptr;
  // True once something outside (a signal) asked the terminal to end; looked at at
  // least once a second.
  std::function<bool()> endRequested;
  // The user's window: the terminal holds still while it is too small; null: it always
  // fits.
  WindowFit* windowFit = nullptr;
  // Takes the user's terminal once the configuration has been read; false with a
  // reason when it cannot.
  std::function<bool(std::string& error)> takeScreen;
};

}  // namespace dorv
