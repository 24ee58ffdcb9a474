/*
 * Opens a file, a device or a shell command behind a pipe for writing, and sends bytes to
 * whichever it is through one descriptor. Each opening closes the previous target first, so an
 * object holds one at a time, and closing a pipe also waits for its command. Stored names become
 * host paths in separate functions, which the opening methods do not call.
 */
#include "terminal/common/output_file.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pc/file_names.h"
#include "platform/pc/file_replacement.h"

extern char** environ;

namespace dorv {

std::string hostPath(std::string_view storedName) {
  std::string path(storedName);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string sessionFilePath(std::string_view storedName) {
  const std::string path = hostPath(storedName);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return existingOrNewFile("", path);
  if (slash + 1 == path.size()) return path;
  // A file directly under the root has its slash at 0; passing "/" keeps it apart from a name
  // without a directory, which passes "" above.
  return existingOrNewFile(slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1));
}

namespace {

constexpr mode_t newFileMode = privateFileMode;

// Writing to a pipe whose reader has gone raises SIGPIPE, which would end the terminal.
// It is held back for this thread around the write and any pending one is taken away,
// so the write just fails with EPIPE.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE pending before the write is not this write's own, so the destructor then leaves it
    // alone.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  }
  ~SigpipeHeld() {
    if (!wasPending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        // The zero timeout takes the signal without waiting. This has to come before the old mask
        // returns, which would deliver it.
        const timespec none{0, 0};
        sigtimedwait(&pipeOnly_, nullptr, &none);
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipeOnly_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

}  // namespace

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, newFileMode);
  return fd_ >= 0;
}

bool OutputFile::openOrCreateAtEnd(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, newFileMode);
  return fd_ >= 0;
}

bool OutputFile::openDevice(const std::string& path) {
  close();
  if (path.empty()) return false;
  // Without O_CREAT a missing device fails here instead of becoming an ordinary file.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  return fd_ >= 0;
}

bool OutputFile::openPipeTo(const std::string& command) {
  close();
  if (command.empty()) return false;
  int ends[2];
  // Both ends close on exec, so the command keeps just the copy on its standard input and sees end
  // of input once the write end is closed.
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Runs after the open above, so errors go to /dev/null too.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const char* shell = "/bin/sh";
  std::string commandCopy = command;
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), commandCopy.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
  // The read end is closed here as well: while it stayed open, writing after the command had gone
  // would not give EPIPE.
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (rc != 0) {
    ::close(ends[1]);
    return false;
  }
  fd_ = ends[1];
  child_ = pid;
  return true;
}

bool OutputFile::write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return false;
  SigpipeHeld held;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A short write is tried once more for the rest: a full disk then reports its
    // error, a pipe or device that took part of it goes on.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::write(std::string_view text) {
  return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool OutputFile::close() {
  bool ok = true;
  if (fd_ >= 0) {
    // The descriptor closes before the wait, since a command reading to end of input would
    // otherwise never finish. The result reflects this close, not the command's exit status.
    ok = ::close(fd_) == 0;
    fd_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
  return ok;
}

}  // namespace dorv
