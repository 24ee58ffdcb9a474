// The key side of the main loop: one key of the terminal screen is a command (Alt and
// function keys, PgUp, PgDn, Ctrl-Home, Ctrl-End), a program hot key, a key that sends
// an ANSI sequence to the board (cursor keys, Home, End, Del, Ins, function keys
// without a command) or a character for the modem. In doorway mode every extended key
// but Alt-= goes to the board as its scan code.
//
// The dispatch calls the commands of Commands directly: the terminal's KeyCommands, or
// a test's recorder with the same member functions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports_file.h"
#include "platform/pc/scan_codes.h"
#include "shared/config/config_record.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/call_state.h"
#include "terminal/common/modem_string.h"
#include "terminal/transfer/transfer_direction.h"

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

template <class Commands>
class KeyboardDispatch {
 public:
  KeyboardDispatch(CallState& call, const ConfigRecord& config, Keyboard& keyboard, ByteSink& line,
                   Console& console, const ScreenWriter& writer, Commands& commands)
      : call_(call),
        config_(config),
        keyboard_(keyboard),
        line_(line),
        console_(console),
        writer_(writer),
        commands_(commands),
        keySequences_(buildKeySequences()) {}

  // Handles the key waiting on the keyboard.
  KeyOutcome handleKey();

  const KeySequences& keySequences() const { return keySequences_; }
  // What the Enter key sends on the port: CR, LF or CR LF.
  void setEnterSends(EnterSends enter) { enter_ = enter; }
  EnterSends enterSends() const { return enter_; }

 private:
  // A command key, or a run of neighbouring scan codes (Alt-1 ... Alt-9). A command
  // that leaves nothing more to do for the key (F9, F10) returns true.
  struct CommandKey {
    uint8_t first;
    uint8_t last;
    bool (*run)(KeyboardDispatch&, uint8_t scanCode);
  };
  static const CommandKey commandKeys[];

  uint8_t runCommands(uint8_t scanCode);
  bool runHotKeys(uint8_t typedChar);
  void sendKeySequence(uint8_t scanCode);
  void sendEntryPassword();
  void clearTerminalWindow();
  void sendTyped(uint8_t typedChar);

  CallState& call_;
  const ConfigRecord& config_;
  Keyboard& keyboard_;
  ByteSink& line_;
  Console& console_;
  const ScreenWriter& writer_;
  Commands& commands_;
  KeySequences keySequences_;
  EnterSends enter_ = EnterSends::cr;
};

// In the order the keys are tried. Alt-X is not here: the main loop tests it after the
// dispatch returns.
template <class Commands>
const typename KeyboardDispatch<Commands>::CommandKey KeyboardDispatch<Commands>::commandKeys[] = {
    {scan::altEquals, scan::altEquals, [](KeyboardDispatch& d, uint8_t) { return d.commands_.toggleDoorway(), false; }},
    {scan::ctrlHome, scan::ctrlHome,
     [](KeyboardDispatch& d, uint8_t) {
       d.commands_.hideCursor();
       d.commands_.swapSchemeMenu();
       d.commands_.showCursor();
       return false;
     }},
    {scan::ctrlEnd, scan::ctrlEnd, [](KeyboardDispatch& d, uint8_t) { return d.commands_.sendBreak(), false; }},
    {scan::f9, scan::f9, [](KeyboardDispatch& d, uint8_t) { return d.commands_.executeScriptCommand(), true; }},
    {scan::altB, scan::altB, [](KeyboardDispatch& d, uint8_t) { return d.commands_.changeBbs(), false; }},
    {scan::altD, scan::altD, [](KeyboardDispatch& d, uint8_t) { return d.commands_.openDialingDirectory(), false; }},
    {scan::f10, scan::f10, [](KeyboardDispatch& d, uint8_t) { return d.commands_.openMainMenu(), true; }},
    {scan::altG, scan::altG, [](KeyboardDispatch& d, uint8_t) { return d.commands_.editConfiguration(), false; }},
    {scan::altK, scan::altK, [](KeyboardDispatch& d, uint8_t) { return d.commands_.backScrollView(), false; }},
    {scan::altL, scan::altL, [](KeyboardDispatch& d, uint8_t) { return d.commands_.manualDial(), false; }},
    {scan::altY, scan::altY, [](KeyboardDispatch& d, uint8_t) { return d.commands_.chatMode(), false; }},
    {scan::altA, scan::altA, [](KeyboardDispatch& d, uint8_t) { return d.commands_.toggleAutoTransfer(), false; }},
    {scan::altF, scan::altF, [](KeyboardDispatch& d, uint8_t) { return d.commands_.fileTagMenu(), false; }},
    {scan::altV, scan::altV, [](KeyboardDispatch& d, uint8_t) { return d.commands_.sendNextTaggedFile(), false; }},
    {scan::altT, scan::altT, [](KeyboardDispatch& d, uint8_t) { return d.commands_.toggleAutoBaudChange(), false; }},
    {scan::altW, scan::altW, [](KeyboardDispatch& d, uint8_t) { return d.sendEntryPassword(), false; }},
    {scan::altN, scan::altN, [](KeyboardDispatch& d, uint8_t) { return d.commands_.sendAnswerString(), false; }},
    {scan::altQ, scan::altQ, [](KeyboardDispatch& d, uint8_t) { return d.commands_.toggleSuppressColor(), false; }},
    {scan::altO, scan::altO, [](KeyboardDispatch& d, uint8_t) { return d.commands_.sendInitString(), false; }},
    {scan::altM, scan::altM, [](KeyboardDispatch& d, uint8_t) { return d.commands_.editMacros(), false; }},
    {scan::altP, scan::altP, [](KeyboardDispatch& d, uint8_t) { return d.commands_.modemParameters(), false; }},
    {scan::pgDn, scan::pgDn,
     [](KeyboardDispatch& d, uint8_t) { return d.commands_.transferMenu(TransferDirection::download), false; }},
    {scan::pgUp, scan::pgUp,
     [](KeyboardDispatch& d, uint8_t) { return d.commands_.transferMenu(TransferDirection::upload), false; }},
    {scan::altI, scan::altI, [](KeyboardDispatch& d, uint8_t) { return d.commands_.writeScreenImage(0), false; }},
    // Alt-1 ... Alt-9 are macros 1 ... 9, Alt-0 is macro 0.
    {scan::alt1, scan::alt9,
     [](KeyboardDispatch& d, uint8_t s) { return d.commands_.sendMacro(s - scan::alt1 + 1), false; }},
    {scan::alt0, scan::alt0, [](KeyboardDispatch& d, uint8_t) { return d.commands_.sendMacro(0), false; }},
    {scan::altH, scan::altH, [](KeyboardDispatch& d, uint8_t) { return d.commands_.hangUp(), false; }},
    {scan::altC, scan::altC, [](KeyboardDispatch& d, uint8_t) { return d.clearTerminalWindow(), false; }},
    {scan::altE, scan::altE, [](KeyboardDispatch& d, uint8_t) { return d.commands_.toggleLocalEcho(), false; }},
    {scan::altU, scan::altU, [](KeyboardDispatch& d, uint8_t) { return d.commands_.toggleCapture(), false; }},
    {scan::altS, scan::altS, [](KeyboardDispatch& d, uint8_t) { return d.commands_.toggleSound(), false; }},
    {scan::altZ, scan::altZ, [](KeyboardDispatch& d, uint8_t) { return d.commands_.showHelpScreen(), false; }},
    {scan::altJ, scan::altJ, [](KeyboardDispatch& d, uint8_t) { return d.commands_.shellCommand(), false; }},
};

template <class Commands>
KeyOutcome KeyboardDispatch<Commands>::handleKey() {
  KeyOutcome outcome;
  outcome.typedChar = keyboard_.readKey();

  // Doorway: every extended key but Alt-= goes to the board as its scan code.
  if (call_.doorwayMode && outcome.typedChar == 0) {
    outcome.typedChar = keyboard_.readKey();
    if (outcome.typedChar == scan::altEquals) outcome.typedChar = 0;
  }

  if (outcome.typedChar == 0) {
    outcome.scanCode = call_.doorwayMode ? scan::altEquals : keyboard_.readKey();
    outcome.scanCode = runCommands(outcome.scanCode);
  }

  const bool hotKey = runHotKeys(outcome.typedChar);

  if (!hotKey && outcome.typedChar == 0 && call_.online) sendKeySequence(outcome.scanCode);

  if (outcome.typedChar != 0) {
    constexpr uint8_t enter = 13, lineFeed = 10;
    if (outcome.typedChar == enter && enter_ != EnterSends::cr) [[unlikely]] {
      if (enter_ == EnterSends::crLf) sendTyped(enter);
      sendTyped(lineFeed);
    } else {
      sendTyped(outcome.typedChar);
    }
  }
  return outcome;
}

template <class Commands>
void KeyboardDispatch<Commands>::sendTyped(uint8_t typedChar) {
  line_.sendByte(typedChar);
  // Shown by the console, not the emulator: an ESC appears as its glyph.
  if (call_.localEcho) console_.writeChar(typedChar);
}

template <class Commands>
uint8_t KeyboardDispatch<Commands>::runCommands(uint8_t scanCode) {
  // Every row is tried with the code as it stands after the rows before it, so after
  // F9 or F10 no other command runs.
  for (const CommandKey& key : commandKeys) {
    if (scanCode >= key.first && scanCode <= key.last && key.run(*this, scanCode)) scanCode = scan::none;
  }
  return scanCode;
}

template <class Commands>
bool KeyboardDispatch<Commands>::runHotKeys(uint8_t typedChar) {
  constexpr uint8_t ctrlA = 1, ctrlZ = 26;
  constexpr uint8_t hotKeyBase = 64;  // a letter's code minus this is its control byte
  if (typedChar < ctrlA || typedChar > ctrlZ) return false;
  bool handled = false;
  for (std::size_t k = 0; k < hotKeyCount; ++k) {
    if (static_cast<int>(typedChar) == static_cast<int>(config_.hotKeyLetters[k]) - hotKeyBase) {
      commands_.runHotKeyProgram(config_.hotKeyCommands[k]);
      handled = true;
    }
  }
  return handled;
}

template <class Commands>
void KeyboardDispatch<Commands>::sendKeySequence(uint8_t scanCode) {
  const KeyWord wanted = extendedKey(scanCode);
  for (const KeyToBoard& sequence : keySequences_) {
    if (sequence.key != wanted) continue;
    for (char b : sequence.bytes) line_.sendByte(static_cast<uint8_t>(b));
    return;
  }
}

template <class Commands>
void KeyboardDispatch<Commands>::sendEntryPassword() {
  if (call_.entryPassword.empty()) return;
  // The stored password goes out but is not shown, even while local echo is on.
  commands_.sendModemString(call_.entryPassword + "^M", ModemEcho::none);
}

template <class Commands>
void KeyboardDispatch<Commands>::clearTerminalWindow() {
  console_.textColor(writer_.textColor());
  console_.textBackground(writer_.backColor());
  console_.clrScr();
}

}  // namespace dorv
