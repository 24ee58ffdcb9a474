/*
 * Turns command text into a ProgramLaunch: a program and its argument list. commandLineLaunch()
 * cuts a whole line at its first blank and hands both halves to programLaunch(), which decides by
 * the program's name between the interpreter and a direct start. Nothing is started here, and the
 * environment comes in as a value, so only fromProcess() reads the real one.
 */
#include "platform/pc/command_line.h"

#include <cctype>
#include <cstdlib>

namespace dorv {

namespace {

// upperSuffix must already be in upper case, since only the text's letters are folded.
bool endsWithFolded(std::string_view text, std::string_view upperSuffix) {
  if (text.size() <= upperSuffix.size()) return false;  // a bare ".BAT" names no program
  const std::string_view tail = text.substr(text.size() - upperSuffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(tail[i])) != upperSuffix[i]) return false;
  return true;
}

// Only spaces count as blanks here; a tab stays part of the text.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

InterpreterEnvironment InterpreterEnvironment::fromProcess() {
  InterpreterEnvironment environment;
  // getenv gives null for an unset variable, which must not be assigned to a string; the field
  // then stays empty, and commandInterpreter() treats that as not set.
  if (const char* comspec = std::getenv("COMSPEC")) environment.comspec = comspec;
  if (const char* shell = std::getenv("SHELL")) environment.shell = shell;
  return environment;
}

std::string commandInterpreter(const InterpreterEnvironment& environment) {
  if (!environment.comspec.empty()) return environment.comspec;
  if (!environment.shell.empty()) return environment.shell;
  return "/bin/sh";
}

ProgramLaunch interpreterLaunch(const InterpreterEnvironment& environment) {
  ProgramLaunch launch;
  launch.program = commandInterpreter(environment);
  return launch;
}

bool runsThroughInterpreter(std::string_view program) {
  return endsWithFolded(program, ".BAT") || endsWithFolded(program, ".SH");
}

ProgramLaunch programLaunch(std::string_view program, std::string_view tail,
                            const InterpreterEnvironment& environment) {
  ProgramLaunch launch;
  program = trimBlanks(program);
  tail = trimBlanks(tail);
  if (runsThroughInterpreter(program)) {
    launch.program = commandInterpreter(environment);
    std::string command(program);
    if (!tail.empty()) {
      command += ' ';
      command += tail;
    }
    // The interpreter's -c takes the whole command as one argument, so program and tail are
    // joined: "GO.BAT" with "a b" gives -c and "GO.BAT a b".
    launch.arguments = {"-c", command};
    return launch;
  }
  launch.program = std::string(program);
  // The tail has no blank at either end on each pass, so a run of blanks yields no empty argument:
  // "-b   file" gives "-b" and "file". For the last word blank is npos and substr takes all that
  // is left.
  while (!tail.empty()) {
    const std::size_t blank = tail.find(' ');
    launch.arguments.emplace_back(tail.substr(0, blank));
    if (blank == std::string_view::npos) break;
    tail = trimBlanks(tail.substr(blank));
  }
  return launch;
}

ProgramLaunch commandLineLaunch(std::string_view commandLine, const InterpreterEnvironment& environment) {
  commandLine = trimBlanks(commandLine);
  const std::size_t blank = commandLine.find(' ');
  if (blank == std::string_view::npos) return programLaunch(commandLine, {}, environment);
  return programLaunch(commandLine.substr(0, blank), commandLine.substr(blank + 1), environment);
}

}  // namespace dorv
