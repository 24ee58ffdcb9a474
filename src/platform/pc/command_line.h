// What a command line of the configuration (a hot-key command, a transfer program, the
// shell) becomes on this machine: the command interpreter is $COMSPEC, else $SHELL,
// else /bin/sh; a program whose name ends in ".BAT" or ".SH" (any letter case) runs
// through it as INTERPRETER -c "PROGRAM ARGUMENTS"; any other program runs directly,
// its tail split into arguments at blanks, with no shell between. A program named
// without a "/" is looked for in the start directory first (whatever the letter case
// of its name, as the PC looked in the current directory), then on PATH; one found
// nowhere is launched as named, so that starting it fails as a missing file does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/program_runner.h"

namespace dorv {

// The environment the interpreter is taken from; the real one reads getenv.
struct InterpreterEnvironment {
  std::string comspec;
  std::string shell;
  std::string path{};  // empty: the system's default search path
  static InterpreterEnvironment fromProcess();
};

std::string commandInterpreter(const InterpreterEnvironment& environment);

// The interpreter alone, with no command: the shell of the DOS menu.
ProgramLaunch interpreterLaunch(const InterpreterEnvironment& environment);

// A program and its command tail. An empty start directory is the current directory.
ProgramLaunch programLaunch(std::string_view program, std::string_view tail,
                            const InterpreterEnvironment& environment, const std::string& startDirectory = {});

// A whole command line split at its first blank into the program and its tail.
ProgramLaunch commandLineLaunch(std::string_view commandLine, const InterpreterEnvironment& environment,
                                const std::string& startDirectory = {});

// Where a program named without a "/" is: its path in the start directory, else its name
// when an executable file of that name is on the search path; nothing when neither.
// A name with a "/" is its own path.
std::optional<std::string> findProgram(std::string_view program, const std::string& startDirectory,
                                       const InterpreterEnvironment& environment);

// True for names the interpreter runs: ending in ".BAT" or ".SH", letter case aside.
bool runsThroughInterpreter(std::string_view program);

}  // namespace dorv
