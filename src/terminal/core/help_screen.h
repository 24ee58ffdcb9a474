// The help screen of Alt-Z: a stored image of rows 1-24 listing the command keys, with
// the computer's time and date running at the left of the status line until a key is
// pressed. Only the first code of the key is read, so an extended key's scan code
// stays for the main loop, which then treats it as an ordinary character.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/window/window_library.h"
#include "terminal/common/status_line_redraw.h"

namespace dorv {

using HelpImage = std::array<uint8_t, terminalAreaBytes>;

// The image: the framed title in rows 1-4 and the two-column key list in rows 6-21.
const HelpImage& helpImage();

class HelpScreen {
 public:
  // How often the time on row 25 is brought up to date while the screen waits.
  static constexpr int refreshMillis = 100;

  // drawStatusLine redraws row 25 (and leaves the console on the terminal window).
  HelpScreen(WindowLibrary& windows, Clock& clock, StatusLineRedraw& statusLine)
      : windows_(windows), clock_(clock), statusLine_(statusLine) {}

  void showHelpScreen();

 private:
  void drawDateTime();

  WindowLibrary& windows_;
  Clock& clock_;
  StatusLineRedraw& statusLine_;
};

}  // namespace dorv
