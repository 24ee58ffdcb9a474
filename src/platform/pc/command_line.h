// What a command line of the configuration (a hot-key command, a transfer program, the
// shell) becomes on this machine: the command interpreter is $COMSPEC, else $SHELL,
// else /bin/sh; a program whose name ends in ".BAT" or ".SH" (any letter case) runs
// through it as INTERPRETER -c "PROGRAM ARGUMENTS"; any other program runs directly,
// searched on PATH, its tail split into arguments at blanks, with no shell between.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/program_runner.h"

namespace dorv {

// The environment the interpreter is taken from; the real one reads getenv.
struct InterpreterEnvironment {
  std::string comspec;
  std::string shell;
  static InterpreterEnvironment fromProcess();
};

std::string commandInterpreter(const InterpreterEnvironment& environment);

// The interpreter alone, with no command: the shell of the DOS menu.
ProgramLaunch interpreterLaunch(const InterpreterEnvironment& environment);

// A program and its command tail.
ProgramLaunch programLaunch(std::string_view program, std::string_view tail,
                            const InterpreterEnvironment& environment);

// A whole command line split at its first blank into the program and its tail.
ProgramLaunch commandLineLaunch(std::string_view commandLine, const InterpreterEnvironment& environment);

// True for names the interpreter runs: ending in ".BAT" or ".SH", letter case aside.
bool runsThroughInterpreter(std::string_view program);

}  // namespace dorv
