#include "platform/host/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <cerrno>
#include <vector>

#include "platform/host/host_signals.h"
#include "platform/pc/cp437.h"

namespace dorv {

namespace {

// The signals a waiting parent leaves to the child, as system() does.
class ParentSignalsIgnored {
 public:
  ParentSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &interrupt_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~ParentSignalsIgnored() {
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }
  ParentSignalsIgnored(const ParentSignalsIgnored&) = delete;
  ParentSignalsIgnored& operator=(const ParentSignalsIgnored&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// Gives the terminal's foreground to a process group; SIGTTOU, which a background
// group would get for asking, is held off while it does.
void giveTerminalTo(int fd, pid_t group) {
  sigset_t block, before;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &block, &before);
  ::tcsetpgrp(fd, group);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void endGroup(pid_t group) {
  constexpr int graceMillis = 400, stepMillis = 20;
  for (int waited = 0; waited < graceMillis && ::kill(-group, 0) == 0; waited += stepMillis)
    ::poll(nullptr, 0, stepMillis);
  ::kill(-group, SIGKILL);
}

[[noreturn]] void execChild(const ProgramLaunch& launch, int reportFd, bool takesTerminal, int terminalFd) {
  ::setpgid(0, 0);
  if (takesTerminal) giveTerminalTo(terminalFd, ::getpid());
  // A child starts with the ordinary dispositions and nothing blocked.
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    ::signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  int failure = 0;
  if (launch.inputFd >= 0 && ::dup2(launch.inputFd, STDIN_FILENO) < 0) failure = errno;
  if (failure == 0 && launch.outputFd >= 0 && ::dup2(launch.outputFd, STDOUT_FILENO) < 0) failure = errno;
  if (failure == 0 && !launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) failure = errno;
  if (failure == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(launch.program.c_str()));
    for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp(launch.program.c_str(), argv.data());
    failure = errno;
  }
  // The parent learns why through the pipe that exec would have closed.
  while (::write(reportFd, &failure, sizeof failure) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

}  // namespace

ProgramResult HostProgramRunner::run(const ProgramLaunch& launch) {
  ProgramResult result;
  if (launch.program.empty()) {
    result.startErrno = ENOENT;
    return result;
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.startErrno = errno;
    return result;
  }
  // The child always has a process group of its own, so that it and whatever it starts
  // can be ended together; it gets the terminal's foreground when this program has it.
  const bool takesTerminal = ::isatty(terminalFd_) && ::tcgetpgrp(terminalFd_) == ::getpgrp();

  if (handOver_) handOver_->release();
  if (!launch.banner.empty()) {
    const std::string text = cp437ToUtf8(launch.banner);
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(STDOUT_FILENO, text.data() + at, text.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
  }
  ParentSignalsIgnored ignored;
  const pid_t child = ::fork();
  if (child < 0) {
    result.startErrno = errno;
    ::close(report[0]);
    ::close(report[1]);
    if (handOver_) handOver_->retake();
    return result;
  }
  if (child == 0) execChild(launch, report[1], takesTerminal, terminalFd_);

  ::close(report[1]);
  // Both sides set the group, so neither order of running can leave it unset.
  ::setpgid(child, child);
  setChildGroup(child);
  // An end asked for before the group was known reaches the child now.
  if (endSignalled() != 0) ::kill(-child, SIGTERM);
  if (takesTerminal) giveTerminalTo(terminalFd_, child);
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WUNTRACED);
    if (done < 0 && errno == EINTR) continue;
    if (done == child && WIFSTOPPED(status)) {
      // Suspending the child alone would leave the user with nothing to type to: it
      // goes on in front.
      if (takesTerminal) giveTerminalTo(terminalFd_, child);
      ::kill(-child, SIGCONT);
      ::kill(child, SIGCONT);
      continue;
    }
    break;
  }
  // Asked to end, the whole group goes: what the child started and left running (a
  // program that ignores the request) has a moment to end, then is killed.
  if (endSignalled() != 0) endGroup(child);
  clearChildGroup();
  if (takesTerminal) giveTerminalTo(terminalFd_, ::getpgrp());
  if (handOver_) handOver_->retake();

  if (got == static_cast<ssize_t>(sizeof failure) && failure != 0) {
    result.startErrno = failure;
    return result;
  }
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.exitCode = 128 + result.signal;
  }
  return result;
}

}  // namespace dorv
