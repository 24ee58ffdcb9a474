// A KeyCommands whose built commands do nothing and whose commands still to come are
// counted, for tests that need a dispatch but watch something else.
#pragma once

#include <string_view>

#include "terminal/core/keyboard_dispatch.h"

namespace dorv {

struct BuiltCommandsOnly : KeyCommands {
  int unavailable = 0;
  void hideCursor() override {}
  void showCursor() override {}
  void toggleDoorway() override {}
  void toggleAutoTransfer() override {}
  void toggleAutoBaudChange() override {}
  void toggleSuppressColor() override {}
  void toggleLocalEcho() override {}
  void toggleSound() override {}
  void sendBreak() override {}
  void sendModemString(std::string_view) override {}
  void sendAnswerString() override {}
  void sendInitString() override {}
  void hangUp() override {}
  void showHelpScreen() override {}
  void toggleCapture() override {}

 protected:
  void notAvailable() override { ++unavailable; }
};

}  // namespace dorv
