#include "platform/host/host_signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

namespace dorv {
namespace {

// Only one terminal can be taken at a time, so this is the one piece of process-wide
// state; it is filled in before the handlers are installed.
struct SignalState {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t lent = 0;  // a child program has the terminal
  int inputFd = -1;
  int outputFd = -1;
  termios cooked{};
  termios raw{};
  char restore[512]{};
  std::size_t restoreLength = 0;
  char resume[512]{};
  std::size_t resumeLength = 0;
  volatile sig_atomic_t redrawRequested = 0;
  volatile sig_atomic_t endRequestsAccepted = 0;
  volatile sig_atomic_t endRequested = 0;
  volatile sig_atomic_t endStage = 0;     // how far an asked-for end has gone by the clock
  volatile sig_atomic_t endProgress = 0;  // steps the program took towards the end
  volatile sig_atomic_t endProgressSeen = 0;
  volatile sig_atomic_t childGroup = 0;  // a running child program's process group, or 0
  int endWake[2] = {-1, -1};             // written once an end is asked for
  int redrawWake[2] = {-1, -1};          // written whenever a redraw is asked for
  CrashReport crashReport = nullptr;
};
SignalState state;

// Every signal whose default action ends the program puts the terminal back first.
constexpr int endingSignals[] = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGUSR1,  SIGUSR2,
                                 SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU};
constexpr int otherSignals[] = {SIGWINCH, SIGTSTP};
// A program ignores these to have a write fail instead (a reader gone, a file-size
// limit); one it has not ignored ends it like the ending signals.
constexpr int writeFailureSignals[] = {SIGPIPE, SIGXFSZ};
struct sigaction previous[NSIG];

// The real-time signals end a program by default too; their numbers are known only at
// run time.
template <typename Each>
void forEachRealTimeSignal(Each each) {
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

// An asked-for end: a running child is asked to end at once and killed after
// childGraceMillis; when the program has taken no step towards its end in the
// endStepMillis after that, something holds it (a dialog waiting for a key) and it ends
// there and then; it is given at most endStepsAllowed such spells.
constexpr long childGraceMillis = 400;
constexpr long endStepMillis = 500;
constexpr int endStepsAllowed = 20;

void armEndTimer(long millis) {
  itimerval timer{};
  timer.it_value.tv_sec = millis / 1000;
  timer.it_value.tv_usec = (millis % 1000) * 1000;
  ::setitimer(ITIMER_REAL, &timer, nullptr);
}

void signalChildGroup(int sig) {
  const pid_t group = state.childGroup;
  if (group > 0) ::kill(-group, sig);
}

void wake(int fd) {
  if (fd < 0) return;
  int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);  // a full pipe wakes its reader already
  errno = saved;
}

void requestRedraw() {
  state.redrawRequested = 1;
  wake(state.redrawWake[1]);
}

void restoreFromSignal() {
  if (!state.active) return;
  state.active = 0;
  int saved = errno;
  writeAllTo(state.outputFd, state.restore, state.restoreLength);
  ::tcsetattr(state.inputFd, TCSAFLUSH, &state.cooked);
  errno = saved;
}

// Before the program ends of a signal: a child still running is killed, so nothing is
// left behind on the terminal; the terminal's foreground comes back to this program
// (SIGTTOU held off) and the terminal is put back, also when the child had it.
void endChildAndRestore() {
  int saved = errno;
  if (state.childGroup > 0) {
    signalChildGroup(SIGKILL);
    sigset_t block, before;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &block, &before);
    if (::isatty(state.inputFd) && ::tcgetpgrp(state.inputFd) == state.childGroup)
      ::tcsetpgrp(state.inputFd, ::getpgrp());
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  if (state.lent) {
    state.lent = 0;
    state.active = 1;
  }
  errno = saved;
  restoreFromSignal();
}

void dieOf(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  // Blocked while this handler runs; the default action follows when it returns.
  ::raise(sig);
}

void onEndingSignal(int sig) {
  if ((sig == SIGTERM || sig == SIGHUP) && state.endRequestsAccepted && state.endRequested == 0) {
    state.endRequested = sig;
    int saved = errno;
    // Whichever thread the signal came to, the waits of the main loop's thread end.
    wake(state.endWake[1]);
    signalChildGroup(SIGTERM);
    signalChildGroup(SIGCONT);  // a stopped child hears it too
    armEndTimer(childGraceMillis);
    errno = saved;
    return;
  }
  endChildAndRestore();
  dieOf(sig);
}

void onAlarm(int sig) {
  if (state.endRequested == 0) {
    endChildAndRestore();
    dieOf(sig);
    return;
  }
  const bool stepped = state.endProgress != state.endProgressSeen;
  if (state.endStage == 0 || (stepped && state.endStage < endStepsAllowed)) {
    state.endStage = state.endStage + 1;
    state.endProgressSeen = state.endProgress;
    int saved = errno;
    signalChildGroup(SIGKILL);
    armEndTimer(endStepMillis);
    errno = saved;
    return;
  }
  // Something holds the loop (a dialog waiting for a key): the end comes now.
  endChildAndRestore();
  ::_exit(128 + state.endRequested);
}

void onCrash(int sig, siginfo_t* info, void*) {
  endChildAndRestore();
  if (state.crashReport) {
    state.crashReport(sig, info ? info->si_addr : nullptr);
    ::_exit(128 + sig);
  }
  ::raise(sig);  // SA_RESETHAND put the default action back: the core dump or report it gives
}

void onWindowChange(int) { requestRedraw(); }

void onStop(int) {
  int saved = errno;
  bool wasActive = state.active;
  restoreFromSignal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(SIGTSTP);
  // Continued: take the terminal again and have everything redrawn.
  struct sigaction again {};
  again.sa_handler = onStop;
  sigemptyset(&again.sa_mask);
  ::sigaction(SIGTSTP, &again, nullptr);
  if (wasActive) {
    ::tcsetattr(state.inputFd, TCSAFLUSH, &state.raw);
    writeAllTo(state.outputFd, state.resume, state.resumeLength);
    state.active = 1;
    requestRedraw();
  }
  errno = saved;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(sig, &action, &previous[sig]);
}

bool copyInto(char* buffer, std::size_t capacity, std::size_t& length, std::string_view bytes) {
  if (bytes.size() > capacity) return false;
  std::copy(bytes.begin(), bytes.end(), buffer);  // an empty view may hold no pointer at all
  length = bytes.size();
  return true;
}

}  // namespace

void writeAllTo(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
    } else {
      return;  // the terminal is gone
    }
  }
}

bool takeSignals(const TerminalRestore& terminal) {
  if (!copyInto(state.restore, sizeof state.restore, state.restoreLength, terminal.restoreBytes) ||
      !copyInto(state.resume, sizeof state.resume, state.resumeLength, terminal.resumeBytes))
    return false;
  state.inputFd = terminal.inputFd;
  state.outputFd = terminal.outputFd;
  redrawWakeFd();
  state.cooked = terminal.cooked;
  state.raw = terminal.raw;
  state.redrawRequested = 1;
  state.lent = 0;
  state.active = 1;

  // No SA_RESTART for the ending signals: a wait in the loop returns at once.
  for (int sig : endingSignals) install(sig, onEndingSignal, 0);
  install(SIGALRM, onAlarm, 0);
  forEachRealTimeSignal([](int sig) { install(sig, onEndingSignal, 0); });
  for (int sig : writeFailureSignals) {
    ::sigaction(sig, nullptr, &previous[sig]);
    if (previous[sig].sa_handler != SIG_IGN) install(sig, onEndingSignal, 0);
  }
  for (int sig : crashSignals) {
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
    ::sigaction(sig, &action, &previous[sig]);
  }
  install(SIGWINCH, onWindowChange, SA_RESTART);
  install(SIGTSTP, onStop, SA_RESTART);
  return true;
}

bool releaseSignals() {
  armEndTimer(0);
  ::sigaction(SIGALRM, &previous[SIGALRM], nullptr);
  for (int sig : endingSignals) ::sigaction(sig, &previous[sig], nullptr);
  forEachRealTimeSignal([](int sig) { ::sigaction(sig, &previous[sig], nullptr); });
  for (int sig : writeFailureSignals) ::sigaction(sig, &previous[sig], nullptr);
  for (int sig : crashSignals) ::sigaction(sig, &previous[sig], nullptr);
  for (int sig : otherSignals) ::sigaction(sig, &previous[sig], nullptr);
  state.lent = 0;
  if (!state.active) return false;
  state.active = 0;
  return true;
}

bool lendTerminal() {
  if (!state.active) return false;
  state.active = 0;
  state.lent = 1;
  return true;
}

bool terminalLent() { return state.lent != 0; }

void retakeTerminal() {
  state.lent = 0;
  state.active = 1;
  state.redrawRequested = 1;
}

bool takeRedrawRequest() {
  if (!state.redrawRequested) return false;
  state.redrawRequested = 0;
  return true;
}

void acceptEndRequests() {
  endWakeFd();
  state.endRequestsAccepted = 1;
}

int endWakeFd() {
  if (state.endWake[0] < 0 && ::pipe2(state.endWake, O_CLOEXEC | O_NONBLOCK) != 0) state.endWake[0] = state.endWake[1] = -1;
  return state.endWake[0];
}
int endSignalled() { return state.endRequested; }

int redrawWakeFd() {
  if (state.redrawWake[0] < 0 && ::pipe2(state.redrawWake, O_CLOEXEC | O_NONBLOCK) != 0)
    state.redrawWake[0] = state.redrawWake[1] = -1;
  return state.redrawWake[0];
}

void drainRedrawWake() {
  if (state.redrawWake[0] < 0) return;
  char bytes[64];
  while (::read(state.redrawWake[0], bytes, sizeof bytes) > 0) {
  }
}

void endStepTaken() { state.endProgress = state.endProgress + 1; }

void setChildGroup(pid_t group) { state.childGroup = group; }
void clearChildGroup() { state.childGroup = 0; }

void setCrashReport(CrashReport report) { state.crashReport = report; }

}  // namespace dorv
