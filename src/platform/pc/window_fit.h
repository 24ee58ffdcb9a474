// The user's window as the terminal needs it. While it is too small to show the screen
// the user sees a message instead, so the terminal holds still: nothing goes to the
// line and no key acts until the window fits again or the user leaves.
#pragma once

namespace dorv {

class WindowFit {
 public:
  virtual ~WindowFit() = default;
  // False while the window is too small.
  virtual bool fits() = 0;
  // Waits until the window fits: true then; false when the user chose to leave
  // meanwhile. Keys typed while it waits are dropped.
  virtual bool waitUntilFits() = 0;
};

}  // namespace dorv
