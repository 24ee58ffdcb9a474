// The one place that owns the user's real terminal: raw mode, the alternate screen,
// the size and its changes, and putting everything back on every way out (normal end,
// exit(), SIGTERM, SIGHUP, SIGINT, a crash). Which control strings a terminal needs for
// the alternate screen and the cursor, and how many colours it has, come from its
// terminfo entry; everything else we send is plain ECMA-48.
#pragma once

#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

#include "platform/host/display_terminal.h"
#include "platform/host/terminal_profile.h"

namespace dorv {

class HostTerminal final : public DisplayTerminal {
 public:
  explicit HostTerminal(int inputFd = STDIN_FILENO, int outputFd = STDOUT_FILENO);
  ~HostTerminal() override;
  HostTerminal(const HostTerminal&) = delete;
  HostTerminal& operator=(const HostTerminal&) = delete;

  // Takes the terminal: raw mode, the alternate screen, the signal handlers
  // (host_signals.h) that put it back. Fails with a message when the streams are no terminal or another
  // HostTerminal already has it.
  bool start(std::string& error);
  // Puts the terminal back: SGR reset, visible cursor, normal screen, cooked mode.
  void stop();
  bool active() const override { return active_; }
  // Lends the terminal to a child program: normal screen, cooked mode, visible cursor,
  // the signal handlers staying in place. resume() takes it back and asks for a redraw.
  void suspend();
  void resume();

  // Writes all of bytes, however the terminal takes them.
  void write(std::string_view bytes) override;

  TerminalSize size() const override;
  // True once after the size changed or the program came back from being stopped, when
  // the display must be drawn anew.
  bool takeRedrawRequest() override;

  const TerminalProfile& profile() const { return profile_; }
  const DisplayCapabilities& displayCapabilities() const override { return profile_.display; }
  int inputFd() const { return inputFd_; }
  int outputFd() const { return outputFd_; }

  // The bytes that put the screen back, as the signal handlers write them.
  const std::string& restoreBytes() const { return restore_; }

 private:
  int inputFd_;
  int outputFd_;
  bool active_ = false;
  termios saved_{};
  termios raw_{};
  std::string enter_;  // takes the terminal: the alternate screen, UTF-8
  TerminalProfile profile_;
  std::string restore_;
  std::string warning_;  // what the user was told of the terminal before it was taken
};

}  // namespace dorv
