// Shows the Screen in the host terminal: keeps the frame the terminal shows and writes
// only the difference to the new one. Refreshing often costs nothing: between forced
// refreshes the terminal is written at most every minIntervalMillis.
//
// The main loop calls refresh() every turn (at most ~60 frames a second however fast the
// line runs), and what waits is given the display as its DisplayRefresh and brings it up
// to date first. While the host terminal is not taken nothing is written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/host/display_frame.h"
#include "platform/host/display_terminal.h"
#include "platform/pc/screen.h"

namespace dorv {

// What a program needs of the user's window: the fewest rows its screen can be shown in
// (a program whose last row is a status line it can do without needs one row fewer),
// and the line the too-small message ends with, telling how to leave meanwhile.
struct WindowNeeds {
  int rows = screenRows;
  std::string leaving;
};

class HostDisplay final : public DisplayRefresh {
 public:
  static constexpr int64_t minIntervalMillis = 16;

  HostDisplay(DisplayTerminal& terminal, const Screen& screen, const Clock& clock, WindowNeeds needs = {})
      : terminal_(terminal), screen_(screen), clock_(clock), needs_(std::move(needs)) {}

  // Brings the terminal up to date with the screen; unless forced, only when
  // minIntervalMillis have passed since the last time. Call it forced before waiting.
  void refresh(bool force = false);
  void refreshDisplay(bool force) override { refresh(force); }
  int64_t millisToNextRefresh() const override {
    if (!everRefreshed_) return 0;
    return std::max<int64_t>(lastRefresh_ + minIntervalMillis - clock_.nowMillis(), 0);
  }
  // The next refresh draws the whole screen (something else wrote to the terminal).
  void redrawAll() { shown_.reset(); }

  // The message a terminal smaller than the screen gets instead of the screen.
  std::string tooSmallMessage(TerminalSize size) const;
  // False while the last refresh found the window too small and showed the message
  // instead of the screen.
  bool fits() const { return !tooSmallShown_; }
  // The rows of the screen the window shows: all of them, or all but the last in a
  // window one row short.
  int shownRows() const;

 private:
  DisplayTerminal& terminal_;
  const Screen& screen_;
  const Clock& clock_;
  WindowNeeds needs_;
  std::optional<DisplayFrame> shown_;
  std::optional<TerminalSize> size_;
  bool tooSmallShown_ = false;
  bool everRefreshed_ = false;
  int64_t lastRefresh_ = 0;
  std::string out_;
};

}  // namespace dorv
