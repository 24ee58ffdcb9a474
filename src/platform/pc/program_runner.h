// The operating system's "run a program and give me its exit code" service. The
// terminal's shell, hot-key programs, transfer programs and the configuration program
// all start their children through one ProgramRunner; the host's runner hands the
// user's terminal over and takes it back, a test's runner records what it was asked.
#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorv {

struct ProgramLaunch {
  std::string program;                 // a path, or a name searched on PATH
  std::vector<std::string> arguments;  // without the program's own name
  std::string directory;               // where it runs; empty: the current directory
  // The child's standard input and output; -1 keeps the user's terminal. A transfer
  // program gets the line here, its standard error staying on the user's terminal.
  int inputFd = -1;
  int outputFd = -1;
  // Code page 437 text written to the user's terminal once it has been lent, before
  // the program starts (the shell's banner).
  std::string banner;
};

struct ProgramResult {
  bool started = false;
  int startErrno = 0;  // why it did not start (ENOENT, EACCES, ENOEXEC, ...)
  int exitCode = 0;    // its exit status, or 128 + the signal that ended it
  int signal = 0;      // the signal that ended it, or 0
};

// A program that runs beside the terminal, which keeps the user's terminal and its
// screen meanwhile (a transfer program in the terminal's own window). The program has a
// terminal of its own as its controlling terminal and standard error: what it writes
// there is read back as text, and keys typed on it reach it as on any terminal (Ctrl-C
// interrupts it).
class WatchedProgram {
 public:
  virtual ~WatchedProgram() = default;
  // What the program has written to its terminal since the last call; never waits.
  virtual std::string takeOutput() = 0;
  // Bytes typed on the program's terminal.
  virtual void type(std::string_view bytes) = 0;
  // Sends a signal to the program's whole process group.
  virtual void signal(int sig) = 0;
  // True once the program has ended; never waits. result() then says how.
  virtual bool ended() = 0;
  virtual ProgramResult result() const = 0;
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs the program to its end with the user's terminal in its normal state (cooked
  // mode, normal screen, cursor shown) and takes the terminal back afterwards.
  virtual ProgramResult run(const ProgramLaunch& launch) = 0;
  // Starts the program as a WatchedProgram and returns at once. Null when it cannot be
  // started; failure then says why. A WatchedProgram dropped before it ended is killed.
  virtual std::unique_ptr<WatchedProgram> start(const ProgramLaunch& launch, ProgramResult& failure) = 0;
};

// For what is built without programs (a test that watches something else): nothing
// starts, as when the program is not there.
class NoPrograms final : public ProgramRunner {
 public:
  ProgramResult run(const ProgramLaunch&) override { return {false, ENOENT, 0, 0}; }
  std::unique_ptr<WatchedProgram> start(const ProgramLaunch&, ProgramResult& failure) override {
    failure = {false, ENOENT, 0, 0};
    return nullptr;
  }
};

inline ProgramRunner& noPrograms() {
  static NoPrograms none;
  return none;
}

}  // namespace dorv
