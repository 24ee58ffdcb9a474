// Whoever owns row 25 redraws it from the current state when something it shows has
// changed (here: a script started or stopped).
#pragma once

namespace dorv {

class StatusLineRedraw {
 public:
  virtual ~StatusLineRedraw() = default;
  virtual void drawStatusLine() = 0;
};

}  // namespace dorv
