// Runs the real dorvscom executable in a scratch directory and captures what it prints.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dorv::scriptc::testing {

// A directory of its own for each test, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() = default;
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
  }
  bool exists(const std::string& name) const {
    // symlink_status looks at the link itself, so a dangling link counts as existing. The
    // error_code overload keeps a missing name from throwing.
    std::error_code ignored;
    return std::filesystem::symlink_status(path_ / name, ignored).type() !=
           std::filesystem::file_type::not_found;
  }
  std::vector<uint8_t> read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  TempDir dir_;
  // Members are initialised in declaration order, so dir_ must stay above path_, which is read
  // from it.
  std::filesystem::path path_ = dir_.path();
};

struct ProgramRun {
  std::string output;  // standard output and standard error together
  // Stays -1 when the program did not exit by itself, for instance when a signal ended it.
  int exitCode = -1;
};

// Runs `program` with `arguments` in `directory`.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    // The directory changes before execv, so a relative program path is resolved against the new
    // directory. The child leaves through _exit, with 126 here or 127 when execv fails, so it
    // never returns into the test runner's code.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  ProgramRun run;
  char buffer[4096];
  // Reading runs until end of file, which arrives once no process holds the write end; that is why
  // the parent has closed its own copy first. Draining the pipe before waitpid also matters: a
  // child printing more than the pipe holds would block while the parent waited for it.
  for (;;) {
    ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// DORVSCOM_PATH is a macro that must be defined as the executable's path when this header is
// compiled.
inline ProgramRun runDorvscom(const std::vector<std::string>& arguments, const std::filesystem::path& directory) {
  return runProgram(DORVSCOM_PATH, arguments, directory);
}

}  // namespace dorv::scriptc::testing
