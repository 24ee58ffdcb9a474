/*
 * Turns one waiting key into a command, a hot-key program, an ANSI sequence or a byte on the line.
 * An extended key arrives as a 0 followed by its scan code, so handleKey reads twice for it.
 * Commands are tried first, then hot keys, then sequences for the board, then the typed character;
 * typedChar and scanCode carry what is left from step to step and go back to the main loop.
 */
#include "terminal/core/keyboard_dispatch.h"

namespace dorv {

// The lookup goes by key, so two keys may share a sequence, as F9 and F10 do. Keep
// keySequenceCount equal to the number of rows: a spare slot would hold key 0 and no bytes.
KeySequences buildKeySequences() {
  const std::string esc = "\x1B";
  return {{
      {extendedKey(scan::home), esc + "[H"},            // Home
      {extendedKey(scan::end), esc + "[K"},            // End
      {extendedKey(scan::up), esc + "[A"},            // Up
      {extendedKey(scan::left), esc + "[D"},            // Left
      {extendedKey(scan::right), esc + "[C"},            // Right
      {extendedKey(scan::down), esc + "[B"},            // Down
      {extendedKey(scan::ctrlPgDn), esc + "[H" + esc + "[2J"},  // Ctrl-PgDn
      {extendedKey(scan::ctrlHome), esc + "[L"},            // Ctrl-Home
      {extendedKey(scan::ctrlPgUp), esc + "[M"},            // Ctrl-PgUp
      {extendedKey(scan::del), "\x7F"},                // Del
      {extendedKey(scan::f1), esc + "OP"},            // F1
      {extendedKey(scan::f2), esc + "OQ"},            // F2
      {extendedKey(scan::f3), esc + "Ow"},            // F3
      {extendedKey(scan::f4), esc + "Ox"},            // F4
      {extendedKey(scan::f5), esc + "Ot"},            // F5
      {extendedKey(scan::f6), esc + "Ou"},            // F6
      {extendedKey(scan::f7), esc + "Oq"},            // F7
      {extendedKey(scan::f8), esc + "Or"},            // F8
      {extendedKey(scan::f9), esc + "Op"},            // F9
      {extendedKey(scan::f10), esc + "Op"},            // F10
      {extendedKey(scan::shiftF1), esc + "OR"},            // Shift-F1
      {extendedKey(scan::shiftF2), esc + "OS"},            // Shift-F2
      {extendedKey(scan::shiftF3), esc + "Oy"},            // Shift-F3
      {extendedKey(scan::shiftF4), esc + "Om"},            // Shift-F4
      {extendedKey(scan::shiftF5), esc + "Ov"},            // Shift-F5
      {extendedKey(scan::shiftF6), esc + "Ol"},            // Shift-F6
      {extendedKey(scan::shiftF7), esc + "Os"},            // Shift-F7
      {extendedKey(scan::shiftF8), esc + "OM"},            // Shift-F8
      {extendedKey(scan::shiftF9), esc + "On"},            // Shift-F9
      {extendedKey(scan::shiftF10), esc + "OM"},            // Shift-F10
      {extendedKey(scan::ins), "\x16"},                // Ins (Ctrl-V)
  }};
}

KeyOutcome KeyboardDispatch::handleKey() {
  KeyOutcome outcome;
  outcome.typedChar = keyboard_.readKey();

  // Doorway: every extended key but Alt-= goes to the board as its scan code.
  if (call_.doorwayMode && outcome.typedChar == 0) {
    // The scan code takes the place of the typed character and is sent as one further down. Alt-=
    // is set back to 0 so that it still runs as a command.
    outcome.typedChar = keyboard_.readKey();
    if (outcome.typedChar == scan::altEquals) outcome.typedChar = 0;
  }

  if (outcome.typedChar == 0) {
    // In doorway mode the scan code has already been read; a second read here would take the next
    // key.
    outcome.scanCode = call_.doorwayMode ? scan::altEquals : keyboard_.readKey();
    outcome.scanCode = runCommand(outcome.scanCode);
  }

  const bool hotKey = runHotKeys(outcome.typedChar);

  // A command that does not spend its key leaves the scan code, so its sequence, if it has one,
  // follows the command. The online flag is looked at after the command has run.
  if (!hotKey && outcome.typedChar == 0 && call_.online) sendKeySequence(outcome.scanCode);

  if (outcome.typedChar != 0) {
    constexpr uint8_t enter = 13, lineFeed = 10;
    // With crLf the line gets 13 and then 10, otherwise 10 alone. The outcome still reports 13.
    if (outcome.typedChar == enter && enter_ != EnterSends::cr) [[unlikely]] {
      if (enter_ == EnterSends::crLf) sendTyped(enter);
      sendTyped(lineFeed);
    } else {
      sendTyped(outcome.typedChar);
    }
  }
  return outcome;
}

void KeyboardDispatch::sendTyped(uint8_t typedChar) {
  line_.sendByte(typedChar);
  // Shown by the console, not the emulator: an ESC appears as its glyph.
  if (call_.localEcho) console_.writeChar(typedChar);
}

uint8_t KeyboardDispatch::runCommand(uint8_t scanCode) {
  const Command* command = commandOfKey(scanCode);
  if (!command) return scanCode;
  commands_.runCommand(*command, CommandCall::ofKey(scanCode));
  return command->keys.spendsKey ? scan::none : scanCode;
}

bool KeyboardDispatch::runHotKeys(uint8_t typedChar) {
  constexpr uint8_t ctrlA = 1, ctrlZ = 26;
  constexpr uint8_t hotKeyBase = 64;  // a letter's code minus this is its control byte
  if (typedChar < ctrlA || typedChar > ctrlZ) return false;
  // Looked up once, on the first control character; the command table must hold this name.
  static const Command& hotKeyProgram = *commandNamed("hotKeyProgram");
  bool handled = false;
  for (std::size_t k = 0; k < hotKeyCount; ++k) {
    // The letter K, 75, gives 11, the code of Ctrl-K. Lower-case letters come out above 26 and
    // cannot match. The loop goes on after a match, so slots with the same letter all run.
    if (static_cast<int>(typedChar) == static_cast<int>(config_.hotKeyLetters[k]) - hotKeyBase) {
      commands_.runCommand(hotKeyProgram, CommandCall::ofHotKey(static_cast<int>(k)));
      handled = true;
    }
  }
  return handled;
}

void KeyboardDispatch::sendKeySequence(uint8_t scanCode) {
  const KeyWord wanted = extendedKey(scanCode);
  for (const KeyToBoard& sequence : keySequences_) {
    if (sequence.key != wanted) continue;
    // These bytes go straight to the line, without the local echo of sendTyped. A key with no
    // entry sends nothing.
    for (char b : sequence.bytes) line_.sendByte(static_cast<uint8_t>(b));
    return;
  }
}

}  // namespace dorv
