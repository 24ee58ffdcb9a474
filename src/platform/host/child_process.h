// Runs a child program to its end, the way an interactive shell runs a job: the child
// gets its own process group, which owns the user's terminal while it runs, so Ctrl-C
// and Ctrl-Z reach the child and not the terminal program; afterwards the terminal
// program's group owns the terminal again, however the child ended (a shell killed by
// a signal cannot give it back itself). The host's signal handlers know the child's
// group, so an end of the terminal program (SIGTERM, SIGHUP, a crash) ends the child
// first.
#pragma once

#include <unistd.h>

#include "platform/pc/program_runner.h"

namespace dorv {

// Puts the user's terminal into its normal state for a child and takes it back.
class TerminalHandOver {
 public:
  virtual ~TerminalHandOver() = default;
  virtual void release() = 0;
  virtual void retake() = 0;
};

class HostProgramRunner final : public ProgramRunner {
 public:
  // terminalFd: the user's terminal, whose foreground group the child gets when it is
  // a terminal; handOver: null when nothing has the terminal (tests, a batch run).
  explicit HostProgramRunner(TerminalHandOver* handOver, int terminalFd = STDIN_FILENO)
      : handOver_(handOver), terminalFd_(terminalFd) {}

  ProgramResult run(const ProgramLaunch& launch) override;
  // The child gets a pseudo-terminal of its own (80 x 24) in a session of its own; the
  // user's terminal stays with the terminal program.
  std::unique_ptr<WatchedProgram> start(const ProgramLaunch& launch, ProgramResult& failure) override;

 private:
  TerminalHandOver* handOver_;
  int terminalFd_;
};

}  // namespace dorv
