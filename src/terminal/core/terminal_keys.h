// The keyboard dispatch wired to the terminal: the command keys reach the option
// toggles, the modem commands, the help screen, the line's break and the capture
// toggle; the entry points of subsystems still to come show "Not available yet".
// Constructing it plugs the dispatch into the main loop's key handling.
#pragma once

#include <string_view>

#include "terminal/core/help_screen.h"
#include "terminal/core/keyboard_dispatch.h"
#include "terminal/core/terminal.h"
#include "terminal/dialing/hang_up.h"
#include "terminal/session/option_toggles.h"

namespace dorv {

class TerminalKeys final : public KeyCommands {
 public:
  explicit TerminalKeys(Terminal& terminal);
  ~TerminalKeys() override;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  KeyboardDispatch& dispatch() { return dispatch_; }
  OptionToggles& toggles() { return toggles_; }

  void hideCursor() override { terminal_.windows().hideCursor(); }
  void showCursor() override { terminal_.windows().showCursor(); }

  void toggleDoorway() override { toggles_.toggleDoorway(); }
  void toggleAutoTransfer() override { toggles_.toggleAutoTransfer(); }
  void toggleAutoBaudChange() override { toggles_.toggleAutoBaudChange(); }
  void toggleSuppressColor() override { toggles_.toggleSuppressColor(); }
  void toggleLocalEcho() override { toggles_.toggleLocalEcho(); }
  void toggleSound() override { toggles_.toggleSound(); }

  void sendBreak() override { terminal_.driver().sendBreak(); }
  void sendModemString(std::string_view text) override { terminal_.modemSender().sendModemString(text); }
  void sendAnswerString() override { modem_.sendAnswerString(); }
  void sendInitString() override { modem_.sendInitString(); }
  void hangUp() override;

  void showHelpScreen() override { help_.showHelpScreen(); }
  void toggleCapture() override { terminal_.capture().toggleCapture(); }
  void changeBbs() override {
    if (terminal_.hooks.changeBbs) terminal_.hooks.changeBbs(); else notAvailable();
  }

 protected:
  void notAvailable() override { terminal_.windows().showErrorBox(notAvailableText); }

 private:
  class LineSink final : public ByteSink {
   public:
    explicit LineSink(Terminal& terminal) : terminal_(terminal) {}
    void sendByte(uint8_t byte) override { terminal_.sendByte(byte); }

   private:
    Terminal& terminal_;
  };

  Terminal& terminal_;
  LineSink line_;
  OptionToggles toggles_;
  HelpScreen help_;
  TerminalModemCommands modem_;
  KeyboardDispatch dispatch_;
};

}  // namespace dorv
