// What the host display needs of a terminal: the real one is HostTerminal; a test gives
// a recording one.
#pragma once

#include <string_view>

#include "platform/host/display_frame.h"

namespace dorv {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

class DisplayTerminal {
 public:
  virtual ~DisplayTerminal() = default;
  // False while the terminal is not ours (before start, after stop).
  virtual bool active() const = 0;
  virtual void write(std::string_view bytes) = 0;
  virtual TerminalSize size() const = 0;
  // True once after the size changed or the terminal was taken again, when the display
  // must be drawn anew.
  virtual bool takeRedrawRequest() = 0;
  virtual const DisplayCapabilities& displayCapabilities() const = 0;
};

}  // namespace dorv
