#include "platform/host/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <array>
#include <cerrno>
#include <string_view>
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

// What is left of a child's process group after the child: a moment to end by itself,
// then killed.
void endGroup(pid_t group) {
  constexpr int graceMillis = 400, stepMillis = 20;
  for (int waited = 0; waited < graceMillis && ::kill(-group, 0) == 0; waited += stepMillis)
    ::poll(nullptr, 0, stepMillis);
  ::kill(-group, SIGKILL);
}

// A watched child's terminal: its session's controlling terminal and its standard
// error, and its standard input and output where the launch gives none.
struct OwnTerminal {
  const char* slavePath = nullptr;
};

[[noreturn]] void execChild(const ProgramLaunch& launch, int reportFd, bool takesTerminal, int terminalFd,
                            OwnTerminal own = {}) {
  int failure = 0;
  if (own.slavePath) {
    // A session of its own: its group is its pid, and its terminal is the new one.
    ::setsid();
    const int slave = ::open(own.slavePath, O_RDWR);
    if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) {
      failure = errno;
    } else {
      ::dup2(slave, STDERR_FILENO);
      if (launch.inputFd < 0) ::dup2(slave, STDIN_FILENO);
      if (launch.outputFd < 0) ::dup2(slave, STDOUT_FILENO);
      if (slave > STDERR_FILENO) ::close(slave);
    }
  } else {
    ::setpgid(0, 0);
    if (takesTerminal) giveTerminalTo(terminalFd, ::getpid());
  }
  // A child starts with the ordinary dispositions and nothing blocked.
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    ::signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  if (failure == 0 && launch.inputFd >= 0 && ::dup2(launch.inputFd, STDIN_FILENO) < 0) failure = errno;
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

// Writes all of bytes, or as much as the descriptor takes before it fails.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// waitpid, taken again when a signal interrupts it.
pid_t waitChild(pid_t pid, int& status, int options) {
  pid_t done;
  do {
    done = ::waitpid(pid, &status, options);
  } while (done < 0 && errno == EINTR);
  return done;
}

// The child's group becomes the one the host's signal handlers end; an end asked for
// before the group was known is passed on to the child here.
void watchChildGroup(pid_t child) {
  setChildGroup(child);
  if (endSignalled() != 0) ::kill(-child, SIGTERM);
}

// Reads the exec report: 0 when the program runs, else why it did not start.
int startFailure(int reportFd) {
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(reportFd, &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(reportFd);
  return got == static_cast<ssize_t>(sizeof failure) ? failure : 0;
}

ProgramResult endedResult(int status) {
  ProgramResult result;
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.exitCode = 128 + result.signal;
  }
  return result;
}

// A pseudo-terminal for a watched child: no echo of what is typed on it, and no key
// that would suspend the program with nobody there to resume it.
int openChildTerminal(std::string& slavePath) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  std::array<char, 128> name{};
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name.data(), name.size()) != 0) {
    ::close(master);
    return -1;
  }
  slavePath = name.data();
  termios modes{};
  if (::tcgetattr(master, &modes) == 0) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    ::tcsetattr(master, TCSANOW, &modes);
  }
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ::ioctl(master, TIOCSWINSZ, &size);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return master;
}

class WatchedChild final : public WatchedProgram {
 public:
  WatchedChild(pid_t pid, int master) : pid_(pid), master_(master) {}
  ~WatchedChild() override {
    if (!ended_) {
      ::kill(-pid_, SIGKILL);
      int status = 0;
      waitChild(pid_, status, 0);
      clearChildGroup();
    }
    ::close(master_);
  }
  WatchedChild(const WatchedChild&) = delete;
  WatchedChild& operator=(const WatchedChild&) = delete;

  std::string takeOutput() override {
    std::string text;
    std::array<char, 4096> buffer;
    for (;;) {
      const ssize_t n = ::read(master_, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // nothing more now, or every holder of the terminal has gone (EIO)
      text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
  }
  // A program that reads nothing loses what is typed.
  void type(std::string_view bytes) override { writeAll(master_, bytes); }
  void signal(int sig) override {
    if (ended_) return;
    signalled_ = true;
    ::kill(-pid_, sig);
  }
  bool ended() override {
    if (ended_) return true;
    int status = 0;
    if (waitChild(pid_, status, WNOHANG | WUNTRACED) != pid_) return false;
    if (WIFSTOPPED(status)) {
      ::kill(-pid_, SIGCONT);  // nothing here could resume it later
      return false;
    }
    ended_ = true;
    result_ = endedResult(status);
    // Told to stop, the whole group goes: what the program started and left running (a
    // helper that ignores the request) has a moment to end, then is killed.
    if (signalled_ || endSignalled() != 0) endGroup(pid_);
    if (endSignalled() != 0) endStepTaken();
    clearChildGroup();
    return true;
  }
  ProgramResult result() const override { return result_; }

 private:
  pid_t pid_;
  int master_;
  bool ended_ = false;
  bool signalled_ = false;
  ProgramResult result_;
};

}  // namespace

std::unique_ptr<WatchedProgram> HostProgramRunner::start(const ProgramLaunch& launch, ProgramResult& failure) {
  failure = {};
  if (launch.program.empty()) {
    failure.startErrno = ENOENT;
    return nullptr;
  }
  std::string slavePath;
  const int master = openChildTerminal(slavePath);
  if (master < 0) {
    failure.startErrno = errno;
    return nullptr;
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    failure.startErrno = errno;
    ::close(master);
    return nullptr;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    failure.startErrno = errno;
    ::close(report[0]);
    ::close(report[1]);
    ::close(master);
    return nullptr;
  }
  if (child == 0) execChild(launch, report[1], false, terminalFd_, OwnTerminal{slavePath.c_str()});
  ::close(report[1]);
  if (const int why = startFailure(report[0]); why != 0) {
    int status = 0;
    waitChild(child, status, 0);
    ::close(master);
    failure.startErrno = why;
    return nullptr;
  }
  watchChildGroup(child);
  return std::make_unique<WatchedChild>(child, master);
}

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
  if (!launch.banner.empty()) writeAll(STDOUT_FILENO, cp437ToUtf8(launch.banner));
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
  watchChildGroup(child);
  if (takesTerminal) giveTerminalTo(terminalFd_, child);
  const int failure = startFailure(report[0]);

  int status = 0;
  while (waitChild(child, status, WUNTRACED) == child && WIFSTOPPED(status)) {
    // Suspending the child alone would leave the user with nothing to type to: it
    // goes on in front.
    if (takesTerminal) giveTerminalTo(terminalFd_, child);
    ::kill(-child, SIGCONT);
    ::kill(child, SIGCONT);
  }
  // Asked to end, the whole group goes: what the child started and left running (a
  // program that ignores the request) has a moment to end, then is killed.
  if (endSignalled() != 0) {
    endGroup(child);
    endStepTaken();
  }
  clearChildGroup();
  if (takesTerminal) giveTerminalTo(terminalFd_, ::getpgrp());
  if (handOver_) handOver_->retake();

  if (failure != 0) {
    result.startErrno = failure;
    return result;
  }
  return endedResult(status);
}

}  // namespace dorv
