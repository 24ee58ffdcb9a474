// Row 25: whoever owns the status line redraws it from the current state when
// something it shows has changed (the line settings, the board chosen, a script
// started or stopped, a window closed over it), or only its clock.
#pragma once

namespace dorv {

class StatusLineRedraw {
 public:
  virtual ~StatusLineRedraw() = default;
  virtual void drawStatusLine() = 0;
  // The clock alone, where the rest of the line has not changed (before each dial
  // attempt); the whole line holds it too.
  virtual void drawStatusClock() { drawStatusLine(); }
};

}  // namespace dorv
