// The key side of the main loop: one key of the terminal screen is a command (Alt and
// function keys, PgUp, PgDn, Ctrl-Home, Ctrl-End), a program hot key, a key that sends
// an ANSI sequence to the board (cursor keys, Home, End, Del, Ins, function keys
// without a command) or a character for the modem. In doorway mode every extended key
// but Alt-= goes to the board as its scan code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "shared/config/config_record.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/terminal_state.h"
#include "terminal/dialing/byte_sink.h"

namespace dorv {

// Scan codes of the keys the dispatch treats specially.
namespace scan {
inline constexpr uint8_t altEquals = 0x83, ctrlHome = 0x77, ctrlEnd = 0x75, f9 = 0x43, f10 = 0x44;
inline constexpr uint8_t altX = 0x2D, alt1 = 0x78, alt9 = 0x80, alt0 = 0x81;
}  // namespace scan

// The text of the entry points whose subsystems are not in the terminal yet.
inline constexpr std::string_view notAvailableText = "Not available yet";

enum class TransferDirection { download, upload };

// What the command keys call. The terminal wires in the real subsystems; a test
// records the calls. Entry points of subsystems still to come show the error box
// "Not available yet" through notAvailable() until their own override arrives.
class KeyCommands {
 public:
  virtual ~KeyCommands() = default;

  virtual void hideCursor() = 0;
  virtual void showCursor() = 0;

  // Option toggles.
  virtual void toggleDoorway() = 0;
  virtual void toggleAutoTransfer() = 0;
  virtual void toggleAutoBaudChange() = 0;
  virtual void toggleSuppressColor() = 0;
  virtual void toggleLocalEcho() = 0;
  virtual void toggleSound() = 0;

  // The line and the modem.
  virtual void sendBreak() = 0;
  // Goes through the terminal's modem string sender, which shows what it sends while
  // localEcho is on.
  virtual void sendModemString(std::string_view text) = 0;
  virtual void sendAnswerString() = 0;
  virtual void sendInitString() = 0;
  virtual void hangUp() = 0;

  virtual void showHelpScreen() = 0;
  virtual void toggleCapture() = 0;

  // Still to come.
  virtual void swapSchemeMenu() { notAvailable(); }
  virtual void executeScriptCommand() { notAvailable(); }
  virtual void changeBbs() { notAvailable(); }
  virtual void openDialingDirectory() { notAvailable(); }
  virtual void openMainMenu() { notAvailable(); }
  virtual void editConfiguration() { notAvailable(); }
  virtual void backScrollView() { notAvailable(); }
  virtual void manualDial() { notAvailable(); }
  virtual void chatMode() { notAvailable(); }
  virtual void fileTagMenu() { notAvailable(); }
  virtual void sendNextTaggedFile() { notAvailable(); }
  virtual void editMacros() { notAvailable(); }
  virtual void modemParameters() { notAvailable(); }
  virtual void transferMenu(TransferDirection) { notAvailable(); }
  virtual void writeScreenImage(int /*rowsLeftOut*/) { notAvailable(); }
  virtual void sendMacro(int /*macroNumber*/) { notAvailable(); }
  virtual void shellCommand() { notAvailable(); }
  virtual void runHotKeyProgram(const std::string& /*commandLine*/) { notAvailable(); }

 protected:
  virtual void notAvailable() = 0;
};

class KeyboardDispatch {
 public:
  // A key word (scan code in the high byte, 0 in the low byte) and what it sends. (The
  // host keyboard's decoder has sequences of its own, the other way round.)
  struct KeySequence {
    KeyWord key = 0;
    std::string bytes;  // up to 20 bytes
  };
  static constexpr std::size_t keySequenceCount = 31;
  using KeySequences = std::array<KeySequence, keySequenceCount>;

  // The ANSI cursor controls and the VT100 PF-key and application-keypad sequences.
  static KeySequences buildKeySequences();

  KeyboardDispatch(TerminalState& state, ConfigRecord& config, Keyboard& keyboard, ByteSink& line,
                   Console& console, const ScreenWriter& writer, KeyCommands& commands)
      : state_(state),
        config_(config),
        keyboard_(keyboard),
        line_(line),
        console_(console),
        writer_(writer),
        commands_(commands),
        keySequences_(buildKeySequences()) {}

  // Handles the key waiting on the keyboard. Leaves lastScanCode for the main loop's
  // Alt-X test: the scan code of an extended key, 0 for an ordinary one, 255 after F9
  // and F10.
  void handleKey();

  const KeySequences& keySequences() const { return keySequences_; }

 private:
  // A command key, or a run of neighbouring scan codes (Alt-1 ... Alt-9).
  struct CommandKey {
    uint8_t first;
    uint8_t last;
    void (*run)(KeyboardDispatch&, uint8_t scanCode);
  };
  static const CommandKey commandKeys[];

  void runCommands();
  bool runHotKeys();
  void sendKeySequence();
  void sendEntryPassword();
  void clearTerminalWindow();

  TerminalState& state_;
  ConfigRecord& config_;
  Keyboard& keyboard_;
  ByteSink& line_;
  Console& console_;
  const ScreenWriter& writer_;
  KeyCommands& commands_;
  KeySequences keySequences_;
};

}  // namespace dorv
