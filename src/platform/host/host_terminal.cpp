#include "platform/host/host_terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>

namespace dorv {
namespace {

// What the signal handlers need, set up before they are installed. Only one terminal
// can be taken at a time, so this is the one piece of process-wide state.
struct SignalState {
  volatile sig_atomic_t active = 0;
  int inputFd = -1;
  int outputFd = -1;
  termios cooked{};
  termios raw{};
  char restore[512]{};
  std::size_t restoreLength = 0;
  char resume[512]{};
  std::size_t resumeLength = 0;
  volatile sig_atomic_t redrawRequested = 0;
};
SignalState state;
HostTerminal* owner = nullptr;

// Every signal whose default action ends the program puts the terminal back first.
constexpr int endingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGALRM,   SIGUSR1,
                                 SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,    SIGSTKFLT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU};
constexpr int otherSignals[] = {SIGWINCH, SIGTSTP};
struct sigaction previous[NSIG];

void writeAll(int fd, const char* bytes, std::size_t length) {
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

// Async-signal-safe: write and tcsetattr only.
void restoreFromSignal() {
  if (!state.active) return;
  state.active = 0;
  int saved = errno;
  writeAll(state.outputFd, state.restore, state.restoreLength);
  ::tcsetattr(state.inputFd, TCSAFLUSH, &state.cooked);
  errno = saved;
}

void onEndingSignal(int sig) {
  restoreFromSignal();
  // SA_RESETHAND has put back the default action: end as the signal says.
  ::raise(sig);
}

void onCrash(int sig) {
  restoreFromSignal();
  ::raise(sig);  // with the default action now: the core dump or report the crash gives
}

void onWindowChange(int) { state.redrawRequested = 1; }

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
    writeAll(state.outputFd, state.resume, state.resumeLength);
    state.active = 1;
    state.redrawRequested = 1;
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

void restoreAtExit() {
  if (owner) owner->stop();
}

bool copyInto(char* buffer, std::size_t capacity, std::size_t& length, const std::string& bytes) {
  if (bytes.size() > capacity) return false;
  std::memcpy(buffer, bytes.data(), bytes.size());
  length = bytes.size();
  return true;
}

}  // namespace

HostTerminal::HostTerminal(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

HostTerminal::~HostTerminal() { stop(); }

bool HostTerminal::start(std::string& error) {
  if (active_) return true;
  if (owner) {
    error = "The terminal is already in use.";
    return false;
  }
  if (!::isatty(inputFd_) || !::isatty(outputFd_)) {
    error = "Standard input and output must be a terminal.";
    return false;
  }
  if (::tcgetattr(inputFd_, &saved_) != 0) {
    error = std::string("Cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  profile_ = TerminalProfile::fromEnvironment(outputFd_);
  // Told before the screen is taken; it stays on the normal screen, readable after the
  // end, or is told again there when the terminal has no screen of its own to leave.
  warning_ =
      hostTerminalWarning(std::getenv("TERM"), std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (!warning_.empty()) writeAll(STDERR_FILENO, warning_.data(), warning_.size());

  // Raw: every key reaches us as bytes, Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q included.
  termios raw = saved_;
  raw.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  raw.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB));
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  std::string enter = profile_.enterScreen;
  if (profile_.selectUtf8) enter += "\x1b%G";
  restore_ = "\x1b[0m" + profile_.display.showCursor;
  restore_ += profile_.leaveScreen.empty() ? std::string("\x1b[H\x1b[2J") : profile_.leaveScreen;
  if (!copyInto(state.restore, sizeof state.restore, state.restoreLength, restore_) ||
      !copyInto(state.resume, sizeof state.resume, state.resumeLength, enter)) {
    error = "The terminal's control strings are too long.";
    return false;
  }
  state.inputFd = inputFd_;
  state.outputFd = outputFd_;
  state.cooked = saved_;
  state.raw = raw;
  state.redrawRequested = 1;

  if (::tcsetattr(inputFd_, TCSAFLUSH, &raw) != 0) {
    error = std::string("Cannot set the terminal's mode: ") + std::strerror(errno);
    return false;
  }
  owner = this;
  active_ = true;
  state.active = 1;

  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(restoreAtExit);
    atExitRegistered = true;
  }
  for (int sig : endingSignals) install(sig, onEndingSignal, SA_RESETHAND);
  for (int sig : crashSignals) install(sig, onCrash, SA_RESETHAND | SA_NODEFER);
  install(SIGWINCH, onWindowChange, SA_RESTART);
  install(SIGTSTP, onStop, SA_RESTART);

  write(enter);
  return true;
}

void HostTerminal::stop() {
  if (!active_) return;
  for (int sig : endingSignals) ::sigaction(sig, &previous[sig], nullptr);
  for (int sig : crashSignals) ::sigaction(sig, &previous[sig], nullptr);
  for (int sig : otherSignals) ::sigaction(sig, &previous[sig], nullptr);
  if (state.active) {
    state.active = 0;
    writeAll(outputFd_, restore_.data(), restore_.size());
    ::tcsetattr(inputFd_, TCSAFLUSH, &saved_);
    if (profile_.leaveScreen.empty() && !warning_.empty()) writeAll(STDERR_FILENO, warning_.data(), warning_.size());
  }
  active_ = false;
  owner = nullptr;
}

void HostTerminal::write(std::string_view bytes) { writeAll(outputFd_, bytes.data(), bytes.size()); }

TerminalSize HostTerminal::size() const {
  winsize ws{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  if (::ioctl(inputFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  return {screenColumns, screenRows};
}

bool HostTerminal::takeRedrawRequest() {
  if (!state.redrawRequested) return false;
  state.redrawRequested = 0;
  return true;
}

}  // namespace dorv
