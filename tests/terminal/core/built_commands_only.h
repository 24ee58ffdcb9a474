// Key commands whose built commands do nothing and whose commands without a subsystem
// are counted, for tests that need a dispatch but watch something else.
#pragma once

#include <string>
#include <string_view>

#include "terminal/core/keyboard_dispatch.h"

namespace dorv {

struct BuiltCommandsOnly {
  int unavailable = 0;
  void hideCursor() {}
  void showCursor() {}
  void toggleDoorway() {}
  void toggleAutoTransfer() {}
  void toggleAutoBaudChange() {}
  void toggleSuppressColor() {}
  void toggleLocalEcho() {}
  void toggleSound() {}
  void sendBreak() {}
  void sendModemString(std::string_view, ModemEcho = ModemEcho::asLocalEcho) {}
  void sendAnswerString() {}
  void sendInitString() {}
  void hangUp() {}
  void showHelpScreen() {}
  void toggleCapture() {}

  // From here on the commands are counted: two calls to sendMacro and one to chatMode leave
  // unavailable at 3.
  void swapSchemeMenu() { notAvailable(); }
  void executeScriptCommand() { notAvailable(); }
  void changeBbs() { notAvailable(); }
  void openDialingDirectory() { notAvailable(); }
  void openMainMenu() { notAvailable(); }
  void editConfiguration() { notAvailable(); }
  void backScrollView() { notAvailable(); }
  void manualDial() { notAvailable(); }
  void chatMode() { notAvailable(); }
  void fileTagMenu() { notAvailable(); }
  void sendNextTaggedFile() { notAvailable(); }
  void editMacros() { notAvailable(); }
  void modemParameters() { notAvailable(); }
  void transferMenu(TransferDirection) { notAvailable(); }
  void writeScreenImage(int) { notAvailable(); }
  void sendMacro(int) { notAvailable(); }
  void shellCommand() { notAvailable(); }
  void runHotKeyProgram(const std::string&) { notAvailable(); }
  void notAvailable() { ++unavailable; }
};

}  // namespace dorv
