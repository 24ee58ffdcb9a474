// A status line that counts how often it was asked to redraw, and its clock alone.
#pragma once

#include "terminal/common/status_line_redraw.h"

namespace dorv {

class StatusRedrawCounter final : public StatusLineRedraw {
 public:
  void drawStatusLine() override { ++lines; }
  void drawStatusClock() override { ++clocks; }
  int lines = 0;
  int clocks = 0;
};

}  // namespace dorv
