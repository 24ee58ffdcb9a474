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

// What the user is told before the screen is taken when the terminal cannot show it
// well: TERM=dumb (or unset), which has no cursor addressing, or a locale whose
// characters are not UTF-8, the encoding the screen is written in. The values are those
// of TERM, LC_ALL, LC_CTYPE and LANG (nullptr when unset); empty when all is well.
std::string hostTerminalWarning(const char* term, const char* lcAll, const char* lcCtype, const char* lang);

// Drops terminfo delay marks ("$<5>"): a terminal emulator needs no padding.
std::string withoutPadding(const char* capability);

}  // namespace dorv
