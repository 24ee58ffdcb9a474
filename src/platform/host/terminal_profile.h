// What differs between the terminals we run in, taken from the terminfo database for
// $TERM (through libtinfo) and from $COLORTERM: the alternate screen, hiding and showing
// the cursor, the number of colours, and the key sequences' dialect.
#pragma once

#include <string>

#include "platform/host/display_frame.h"
#include "platform/host/key_decoder.h"

namespace dorv {

struct TerminalProfile {
  DisplayCapabilities display;
  std::string enterScreen;  // smcup: the alternate screen; empty where there is none
  std::string leaveScreen;  // rmcup
  bool selectUtf8 = false;  // the Linux console is told to take UTF-8 (ESC % G)
  KeyDialect keys = KeyDialect::xterm;

  // For the terminal on fd as $TERM names it; xterm's strings where the entry has none
  // or TERM is unknown.
  static TerminalProfile fromEnvironment(int fd);
};

// Drops terminfo delay marks ("$<5>"): a terminal emulator needs no padding.
std::string withoutPadding(const char* capability);

}  // namespace dorv
