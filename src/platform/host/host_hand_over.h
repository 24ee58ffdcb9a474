// The user's terminal lent to a child program and taken back: the host terminal leaves
// raw mode and the alternate screen, and on return the display draws everything anew,
// since the child wrote over it.
#pragma once

#include "platform/host/child_process.h"
#include "platform/host/host_display.h"
#include "platform/host/host_terminal.h"

namespace dorv {

class HostHandOver final : public TerminalHandOver {
 public:
  HostHandOver(HostTerminal& terminal, HostDisplay& display) : terminal_(terminal), display_(display) {}

  void release() override { terminal_.suspend(); }
  void retake() override {
    terminal_.resume();
    display_.redrawAll();
    display_.refresh(true);
  }

 private:
  HostTerminal& terminal_;
  HostDisplay& display_;
};

}  // namespace dorv
