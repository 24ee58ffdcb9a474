/*
 * Turns configured command text into a program and an argument list, without starting anything. A
 * whole line is cut into program and tail, the program is looked up, and its suffix then decides
 * between one command string for the interpreter and separate arguments for a direct start. The
 * environment comes in as a value, so only fromProcess reads the real one.
 */
#include "platform/pc/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/pc/file_names.h"

namespace dorv {

namespace {

// Only text is folded, so the suffix must be given in capitals.
bool endsWithFolded(std::string_view text, std::string_view upperSuffix) {
  if (text.size() <= upperSuffix.size()) return false;  // a bare ".BAT" names no program
  const std::string_view tail = text.substr(text.size() - upperSuffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(tail[i])) != upperSuffix[i]) return false;
  return true;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The regular-file test matters because a directory with search permission also passes X_OK.
bool executableFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string searchPath(const InterpreterEnvironment& environment) {
  if (!environment.path.empty()) return environment.path;
  return "/usr/local/bin:/usr/bin:/bin";
}

// The path as one word of the interpreter's command line, whatever it holds.
std::string quotedForInterpreter(std::string_view path) {
  std::string quoted = "'";
  for (const char c : path) {
    // Nothing is special to the shell inside single quotes except the quote itself, so each one
    // closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace

std::optional<std::string> findProgram(std::string_view program, const std::string& startDirectory,
                                       const InterpreterEnvironment& environment) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string_view::npos) return std::string(program);
  // A file in the start directory wins over the search path, and its execute permission is not
  // looked at here. The result is made absolute so that it no longer depends on the current
  // directory.
  if (const std::optional<std::string> here = findFileNoCase(startDirectory, program)) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(*here, error);
    return error ? *here : absolute.string();
  }
  const std::string path = searchPath(environment);
  // The test is <= so that an empty last entry is seen too: in "/bin:" the second pass starts at
  // 5, the length, and stands for the current directory, as an empty entry does in PATH.
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find(':', at);
    if (end == std::string::npos) end = path.size();
    const std::string directory = end == at ? std::string(".") : path.substr(at, end - at);
    if (executableFile(directory + "/" + std::string(program))) return std::string(program);
    at = end + 1;
  }
  return std::nullopt;
}

InterpreterEnvironment InterpreterEnvironment::fromProcess() {
  InterpreterEnvironment environment;
  // An unset variable leaves its field empty, so unset and set to nothing are treated alike from
  // here on.
  if (const char* comspec = std::getenv("COMSPEC")) environment.comspec = comspec;
  if (const char* shell = std::getenv("SHELL")) environment.shell = shell;
  if (const char* path = std::getenv("PATH")) environment.path = path;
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
                            const InterpreterEnvironment& environment, const std::string& startDirectory) {
  ProgramLaunch launch;
  program = trimBlanks(program);
  tail = trimBlanks(tail);
  const std::optional<std::string> found = findProgram(program, startDirectory, environment);
  if (found && runsThroughInterpreter(program)) {
    launch.program = commandInterpreter(environment);
    // A name found on the search path is left for the interpreter to find there.
    std::string command = *found == program ? std::string(program) : quotedForInterpreter(*found);
    // The tail is added unquoted, so the interpreter applies its own splitting and expansion to
    // it. With go.bat found as /w/GO.BAT and the tail "a b", the command is '/w/GO.BAT' a b.
    if (!tail.empty()) {
      command += ' ';
      command += tail;
    }
    launch.arguments = {"-c", command};
    return launch;
  }
  launch.program = found ? *found : std::string(program);
  // Trimming before each pass makes a run of blanks count as one, so no argument is empty: "a  b"
  // gives a and b. Quotes have no meaning here and stay in the arguments.
  while (!tail.empty()) {
    const std::size_t blank = tail.find(' ');
    launch.arguments.emplace_back(tail.substr(0, blank));
    if (blank == std::string_view::npos) break;
    tail = trimBlanks(tail.substr(blank));
  }
  return launch;
}

ProgramLaunch commandLineLaunch(std::string_view commandLine, const InterpreterEnvironment& environment,
                                const std::string& startDirectory) {
  commandLine = trimBlanks(commandLine);
  const std::size_t blank = commandLine.find(' ');
  if (blank == std::string_view::npos) return programLaunch(commandLine, {}, environment, startDirectory);
  // Further blanks after the first stay at the front of the tail, where programLaunch trims them.
  return programLaunch(commandLine.substr(0, blank), commandLine.substr(blank + 1), environment, startDirectory);
}

}  // namespace dorv
