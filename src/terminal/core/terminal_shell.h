// The shell to the command interpreter, the swap scheme menu and the hot-key programs
// as the running terminal offers them: the swap engine over the terminal's start-up
// buffers, the children through the terminal's one ProgramRunner, and afterwards the
// status line drawn again and the carrier looked at within the next few loop turns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc/command_line.h"
#include "platform/pc/program_runner.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/core/running_status_line.h"
#include "terminal/common/carrier_poll_requests.h"
#include "terminal/common/log_writer.h"
#include "terminal/shell/shell_command.h"
#include "terminal/shell/swap_engine.h"

namespace dorv {

struct TerminalShellParts {
  WindowLibrary& windows;
  ConfigRecord& config;
  LogWriter& log;
  ProgramRunner& runner;
  RunningStatusLine& statusLine;
  CarrierPollRequests& carrierPoll;
  SwappableArea area;  // the start-up buffers that leave memory for the shell
  std::optional<int> emsKilobytes;
  InterpreterEnvironment environment;
  std::string startDirectory;  // where the swap file goes and hot-key programs run
};

class TerminalShell {
 public:
  explicit TerminalShell(TerminalShellParts parts);
  TerminalShell(const TerminalShell&) = delete;
  TerminalShell& operator=(const TerminalShell&) = delete;

  // Throws SwapReadBackFailure when the swapped-out buffers cannot be read back.
  void shellCommand();
  void swapSchemeMenu() { shell_.swapSchemeMenu(); }
  void runHotKeyProgram(const std::string& commandLine);

  std::string swapFilePath() const { return shell_.swapFilePath(); }

 private:
  RunningStatusLine& statusLine_;
  CarrierPollRequests& carrierPoll_;
  SwapEngine swap_;
  ShellCommands shell_;
};

}  // namespace dorv
