// The key side of the main loop: one key of the terminal screen is a command (Alt and
// function keys, PgUp, PgDn, Ctrl-Home, Ctrl-End), a program hot key, a key that sends
// an ANSI sequence to the board (cursor keys, Home, End, Del, Ins, function keys
// without a command) or a character for the modem. In doorway mode every extended key
// but Alt-= goes to the board as its scan code.
//
// A command key runs its row of the command table through the runner: the terminal's
// own, or a test's recorder.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports_file.h"
#include "platform/pc/scan_codes.h"
#include "shared/config/config_record.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/call_state.h"
#include "terminal/core/command_runner.h"

namespace dorv {

// What one key did, for the main loop's Alt-X test: the character typed (0 for an
// extended key) and the scan code of an extended key, 0 for an ordinary one,
// scan::none after F9 and F10.
struct KeyOutcome {
  uint8_t typedChar = 0;
  uint8_t scanCode = 0;
};

// A key word (scan code in the high byte, 0 in the low byte) and what it sends. (The
// host keyboard's decoder has sequences of its own, the other way round.)
struct KeyToBoard {
  KeyWord key = 0;
  std::string bytes;  // up to 20 bytes
};
inline constexpr std::size_t keySequenceCount = 31;
using KeySequences = std::array<KeyToBoard, keySequenceCount>;

// The ANSI cursor controls and the VT100 PF-key and application-keypad sequences.
KeySequences buildKeySequences();

class KeyboardDispatch {
 public:
  KeyboardDispatch(CallState& call, const ConfigRecord& config, Keyboard& keyboard, ByteSink& line,
                   Console& console, CommandRunner& commands)
      : call_(call),
        config_(config),
        keyboard_(keyboard),
        line_(line),
        console_(console),
        commands_(commands),
        keySequences_(buildKeySequences()) {}

  // Handles the key waiting on the keyboard.
  KeyOutcome handleKey();

  const KeySequences& keySequences() const { return keySequences_; }
  // What the Enter key sends on the port: CR, LF or CR LF.
  void setEnterSends(EnterSends enter) { enter_ = enter; }
  EnterSends enterSends() const { return enter_; }

 private:
  // Runs the command of the key; returns the scan code left for the board, scan::none
  // when the command spent the key (F9, F10).
  uint8_t runCommand(uint8_t scanCode);
  bool runHotKeys(uint8_t typedChar);
  void sendKeySequence(uint8_t scanCode);
  void sendTyped(uint8_t typedChar);

  CallState& call_;
  const ConfigRecord& config_;
  Keyboard& keyboard_;
  ByteSink& line_;
  Console& console_;
  CommandRunner& commands_;
  KeySequences keySequences_;
  EnterSends enter_ = EnterSends::cr;
};

}  // namespace dorv
