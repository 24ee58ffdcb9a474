// Brings what the user sees up to date with the screen array. What waits while
// something it drew is to be seen (a pause, a tone, a key read) is given one and calls
// it first; the host display is one, a test records the calls.
#pragma once

#include <cstdint>

namespace dorv {

class DisplayRefresh {
 public:
  virtual ~DisplayRefresh() = default;
  // Forced: now; else at most about 60 times a second.
  virtual void refreshDisplay(bool force) = 0;
  // How long until an unforced refresh would draw, 0 when it would now. The main loop,
  // out of received bytes for a moment, waits up to this long for more before it
  // forces one, so that a stream arriving in bursts is drawn at the display's rate.
  virtual int64_t millisToNextRefresh() const { return 0; }
};

// For what runs without a display of its own (tests, the screen-file renderer).
class NoDisplay final : public DisplayRefresh {
 public:
  void refreshDisplay(bool) override {}
};

inline DisplayRefresh& noDisplay() {
  static NoDisplay none;
  return none;
}

}  // namespace dorv
