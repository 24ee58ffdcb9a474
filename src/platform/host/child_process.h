// Runs a child program to its end, the way an interactive shell runs a job: the child
// gets its own process group, which owns the user's terminal while it runs, so Ctrl-C
// and Ctrl-Z reach the child and not the terminal program; afterwards the terminal
// program's group owns the terminal again, however the child ended (a shell killed by
// a signal cannot give it back itself).
#pragma once

#include <unistd.h>

#include <atomic>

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

  // The child that runs now (run or start), or 0: what must be ended first when the
  // terminal program itself is asked to end. With a group of its own (a watched child
  // always, a run child when the user's terminal is a terminal) its pid is its group's.
  pid_t runningChild() const { return runningChild_.load(std::memory_order_acquire); }
  bool runningChildOwnsGroup() const { return runningOwnGroup_.load(std::memory_order_acquire); }
  void setRunningChild(pid_t pid, bool ownGroup) {
    runningOwnGroup_.store(ownGroup, std::memory_order_release);
    runningChild_.store(pid, std::memory_order_release);
  }

 private:
  TerminalHandOver* handOver_;
  int terminalFd_;
  std::atomic<pid_t> runningChild_{0};
  std::atomic<bool> runningOwnGroup_{false};
};

}  // namespace dorv
