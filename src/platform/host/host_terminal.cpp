/*
 * Switches a terminal into raw mode on its own screen and later gives it back. start() saves the
 * settings, builds the enter and restore strings and hands them to the signal handlers before the
 * enter string goes out; stop(), suspend() and resume() reuse the same strings and settings. One
 * instance at a time holds the terminal, through the owner pointer, which also lets the exit hook
 * find it.
 */
#include "platform/host/host_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>

#include "platform/host/host_signals.h"

namespace dorv {
namespace {

HostTerminal* owner = nullptr;

// exit() does not unwind the stack, so a HostTerminal in a local variable would never reach its
// destructor; this hook stops it instead.
void restoreAtExit() {
  if (owner) owner->stop();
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
  if (!warning_.empty()) writeAllTo(STDERR_FILENO, warning_.data(), warning_.size());

  // Raw: every key reaches us as bytes, Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q included.
  termios& raw = raw_;
  // Starting from the saved settings keeps what raw mode does not touch, such as the line speed.
  raw = saved_;
  raw.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  raw.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB));
  raw.c_cflag |= CS8;
  // A read blocks until one byte is there, with no timeout.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  std::string& enter = enter_;
  enter = profile_.enterScreen;
  if (profile_.selectUtf8) enter += "\x1b%G";
  restore_ = "\x1b[0m" + profile_.display.showCursor;
  // Without a string to leave the screen, the cursor goes home and the screen is cleared.
  restore_ += profile_.leaveScreen.empty() ? std::string("\x1b[H\x1b[2J") : profile_.leaveScreen;

  if (::tcsetattr(inputFd_, TCSAFLUSH, &raw) != 0) {
    error = std::string("Cannot set the terminal's mode: ") + std::strerror(errno);
    return false;
  }
  // The handlers must know the restore string before the screen is switched, or a signal in
  // between would leave it switched.
  if (!takeSignals({inputFd_, outputFd_, saved_, raw, restore_, enter})) {
    ::tcsetattr(inputFd_, TCSAFLUSH, &saved_);
    error = "The terminal's control strings are too long.";
    return false;
  }
  owner = this;
  active_ = true;

  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(restoreAtExit);
    atExitRegistered = true;
  }
  write(enter);
  return true;
}

// active_ and owner are cleared even when releaseSignals() returns false and nothing is written,
// so a later start() can succeed.
void HostTerminal::stop() {
  if (!active_) return;
  if (releaseSignals()) {
    writeAllTo(outputFd_, restore_.data(), restore_.size());
    ::tcsetattr(inputFd_, TCSAFLUSH, &saved_);
    if (profile_.leaveScreen.empty() && !warning_.empty()) writeAllTo(STDERR_FILENO, warning_.data(), warning_.size());
  }
  active_ = false;
  owner = nullptr;
}

void HostTerminal::suspend() {
  if (!active_ || !lendTerminal()) return;
  writeAllTo(outputFd_, restore_.data(), restore_.size());
  ::tcsetattr(inputFd_, TCSAFLUSH, &saved_);
}

void HostTerminal::resume() {
  if (!active_ || !terminalLent()) return;
  ::tcsetattr(inputFd_, TCSAFLUSH, &raw_);
  writeAllTo(outputFd_, enter_.data(), enter_.size());
  retakeTerminal();
}

void HostTerminal::write(std::string_view bytes) { writeAllTo(outputFd_, bytes.data(), bytes.size()); }

// A terminal may report 0 by 0, which counts as no answer: output is asked first, then input, then
// the fixed size holds.
TerminalSize HostTerminal::size() const {
  winsize ws{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  if (::ioctl(inputFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  return {screenColumns, screenRows};
}

// The dorv:: is needed: the bare name would find this method and recurse forever.
bool HostTerminal::takeRedrawRequest() { return dorv::takeRedrawRequest(); }

}  // namespace dorv
