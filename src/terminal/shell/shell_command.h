// The shell to the command interpreter (Alt-J, DOS / Shell), the choice of swap scheme
// for it (UTIL / Choose Swaping Scheme) and the two hot-key programs (Ctrl plus a
// configured letter). Every child runs through the one ProgramRunner, which lends the
// user's terminal to it; the line stays open meanwhile and what the board sends waits
// in the receive ring.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/command_line.h"
#include "platform/pc/program_runner.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/common/log_writer.h"
#include "terminal/shell/swap_engine.h"

namespace dorv {

inline constexpr std::string_view shellBanner = "Shelling To Dos...Type EXIT to return to Dorvane...";

class ShellCommands {
 public:
  // swapScheme is changed in the live record only; the swap file goes into
  // startDirectory, where hot-key programs run too.
  ShellCommands(WindowLibrary& windows, ConfigRecord& config, LogWriter& log, ProgramRunner& runner,
                SwapEngine& swap, InterpreterEnvironment environment, std::string startDirectory)
      : windows_(windows),
        config_(config),
        log_(log),
        runner_(runner),
        swap_(swap),
        environment_(std::move(environment)),
        startDirectory_(std::move(startDirectory)) {}

  // Runs the shell as swapScheme says. The screen, the window and the cursor are as
  // before afterwards; the caller re-checks the carrier and redraws the status line.
  // Throws SwapReadBackFailure when swapped-out buffers cannot be read back.
  void shellCommand();
  void swapSchemeMenu();
  // Runs a hot-key command line; a program that cannot start gets the error window.
  void runHotKeyProgram(std::string_view commandLine);

  // The interpreter with no command, not swapped.
  ProgramResult runCommandInterpreter();
  std::string swapFilePath() const;

 private:
  // The interpreter with no command, and the banner the user's terminal shows first.
  ProgramLaunch shellLaunch() const;
  void runSwapped();
  bool swapToDisk(int& code);
  bool swapToEms(int& code);

  WindowLibrary& windows_;
  ConfigRecord& config_;
  LogWriter& log_;
  ProgramRunner& runner_;
  SwapEngine& swap_;
  InterpreterEnvironment environment_;
  std::string startDirectory_;
};

}  // namespace dorv
