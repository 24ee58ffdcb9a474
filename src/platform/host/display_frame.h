// The host display as a pure function: the frame the terminal shows and the frame it
// should show go in, the bytes that turn one into the other come out. Only changed
// cells are drawn, the pen changes only as much as it must, and the cursor moves only
// when the next cell is not where it already stands. No terminal is touched here.
#pragma once

#include <string>

#include "platform/host/pc_colors.h"
#include "platform/pc/screen.h"

namespace dorv {

// What the terminal shows: the cells and the cursor.
struct DisplayFrame {
  VideoBuffer cells{};
  int cursorColumn = 1;  // screen positions counted from 1
  int cursorRow = 1;
  bool cursorVisible = true;
  bool brightBackgrounds = false;  // bit 7 of an attribute brightens the background

  static DisplayFrame of(const Screen& screen);
  friend bool operator==(const DisplayFrame&, const DisplayFrame&) = default;
};

// The parts of the output that differ between terminals; the rest is plain ECMA-48
// (CUP, CUF, SGR), which every terminal we run on speaks.
struct DisplayCapabilities {
  ColorMode colorMode = ColorMode::ansi16;
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
};

// Appends to out the bytes that turn a terminal showing `shown` into one showing `next`.
// The pen is taken as unknown at the start, so the first cell drawn sets it whole.
// Without a shown frame (at start, after a clear) every cell is drawn and the cursor's
// visibility is set either way. Only the first `rows` rows are drawn (a window one row
// short of the screen leaves out its last row); the cursor stays within them.
void renderFrameDiff(const DisplayFrame* shown, const DisplayFrame& next,
                     const DisplayCapabilities& caps, std::string& out, int rows = screenRows);

// The SGR sequence that sets the whole pen to a PC attribute (after SGR 0).
std::string fullPenSgr(uint8_t attr, ColorMode mode, bool brightBackgrounds = false);

}  // namespace dorv
