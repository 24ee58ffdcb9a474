#include "terminal/core/keyboard_dispatch.h"

namespace dorv {

namespace {

constexpr uint8_t ctrlA = 1, ctrlZ = 26;
constexpr uint8_t hotKeyBase = 64;  // a letter's code minus this is its control byte

}  // namespace

KeyboardDispatch::KeySequences KeyboardDispatch::buildKeySequences() {
  const std::string esc = "\x1B";
  return {{
      {extendedKey(0x47), esc + "[H"},            // Home
      {extendedKey(0x4F), esc + "[K"},            // End
      {extendedKey(0x48), esc + "[A"},            // Up
      {extendedKey(0x4B), esc + "[D"},            // Left
      {extendedKey(0x4D), esc + "[C"},            // Right
      {extendedKey(0x50), esc + "[B"},            // Down
      {extendedKey(0x76), esc + "[H" + esc + "[2J"},  // Ctrl-PgDn
      {extendedKey(0x77), esc + "[L"},            // Ctrl-Home
      {extendedKey(0x84), esc + "[M"},            // Ctrl-PgUp
      {extendedKey(0x53), "\x7F"},                // Del
      {extendedKey(0x3B), esc + "OP"},            // F1
      {extendedKey(0x3C), esc + "OQ"},            // F2
      {extendedKey(0x3D), esc + "Ow"},            // F3
      {extendedKey(0x3E), esc + "Ox"},            // F4
      {extendedKey(0x3F), esc + "Ot"},            // F5
      {extendedKey(0x40), esc + "Ou"},            // F6
      {extendedKey(0x41), esc + "Oq"},            // F7
      {extendedKey(0x42), esc + "Or"},            // F8
      {extendedKey(0x43), esc + "Op"},            // F9
      {extendedKey(0x44), esc + "Op"},            // F10
      {extendedKey(0x54), esc + "OR"},            // Shift-F1
      {extendedKey(0x55), esc + "OS"},            // Shift-F2
      {extendedKey(0x56), esc + "Oy"},            // Shift-F3
      {extendedKey(0x57), esc + "Om"},            // Shift-F4
      {extendedKey(0x58), esc + "Ov"},            // Shift-F5
      {extendedKey(0x59), esc + "Ol"},            // Shift-F6
      {extendedKey(0x5A), esc + "Os"},            // Shift-F7
      {extendedKey(0x5B), esc + "OM"},            // Shift-F8
      {extendedKey(0x5C), esc + "On"},            // Shift-F9
      {extendedKey(0x5D), esc + "OM"},            // Shift-F10
      {extendedKey(0x52), "\x16"},                // Ins (Ctrl-V)
  }};
}

// In the order the keys are tried. F9 and F10 leave 255 so that nothing more is done
// for the key; Alt-X is not here: the main loop tests it after the dispatch returns.
const KeyboardDispatch::CommandKey KeyboardDispatch::commandKeys[] = {
    {0x83, 0x83, [](KeyboardDispatch& d, uint8_t) { d.commands_.toggleDoorway(); }},
    {0x77, 0x77,
     [](KeyboardDispatch& d, uint8_t) {
       d.commands_.hideCursor();
       d.commands_.swapSchemeMenu();
       d.commands_.showCursor();
     }},
    {0x75, 0x75, [](KeyboardDispatch& d, uint8_t) { d.commands_.sendBreak(); }},
    {0x43, 0x43,
     [](KeyboardDispatch& d, uint8_t) {
       d.commands_.executeScriptCommand();
       d.state_.lastScanCode = noScanCode;
     }},
    {0x30, 0x30, [](KeyboardDispatch& d, uint8_t) { d.commands_.changeBbs(); }},
    {0x20, 0x20, [](KeyboardDispatch& d, uint8_t) { d.commands_.openDialingDirectory(); }},
    {0x44, 0x44,
     [](KeyboardDispatch& d, uint8_t) {
       d.commands_.openMainMenu();
       d.state_.lastScanCode = noScanCode;
     }},
    {0x22, 0x22, [](KeyboardDispatch& d, uint8_t) { d.commands_.editConfiguration(); }},
    {0x25, 0x25, [](KeyboardDispatch& d, uint8_t) { d.commands_.backScrollView(); }},
    {0x26, 0x26, [](KeyboardDispatch& d, uint8_t) { d.commands_.manualDial(); }},
    {0x15, 0x15, [](KeyboardDispatch& d, uint8_t) { d.commands_.chatMode(); }},
    {0x1E, 0x1E, [](KeyboardDispatch& d, uint8_t) { d.commands_.toggleAutoTransfer(); }},
    {0x21, 0x21, [](KeyboardDispatch& d, uint8_t) { d.commands_.fileTagMenu(); }},
    {0x2F, 0x2F, [](KeyboardDispatch& d, uint8_t) { d.commands_.sendNextTaggedFile(); }},
    {0x14, 0x14, [](KeyboardDispatch& d, uint8_t) { d.commands_.toggleAutoBaudChange(); }},
    {0x11, 0x11, [](KeyboardDispatch& d, uint8_t) { d.sendEntryPassword(); }},
    {0x31, 0x31, [](KeyboardDispatch& d, uint8_t) { d.commands_.sendAnswerString(); }},
    {0x10, 0x10, [](KeyboardDispatch& d, uint8_t) { d.commands_.toggleSuppressColor(); }},
    {0x18, 0x18, [](KeyboardDispatch& d, uint8_t) { d.commands_.sendInitString(); }},
    {0x32, 0x32, [](KeyboardDispatch& d, uint8_t) { d.commands_.editMacros(); }},
    {0x19, 0x19, [](KeyboardDispatch& d, uint8_t) { d.commands_.modemParameters(); }},
    {0x51, 0x51, [](KeyboardDispatch& d, uint8_t) { d.commands_.transferMenu(TransferDirection::download); }},
    {0x49, 0x49, [](KeyboardDispatch& d, uint8_t) { d.commands_.transferMenu(TransferDirection::upload); }},
    {0x17, 0x17, [](KeyboardDispatch& d, uint8_t) { d.commands_.writeScreenImage(0); }},
    // Alt-1 ... Alt-9 are macros 1 ... 9, Alt-0 is macro 0.
    {0x78, 0x80, [](KeyboardDispatch& d, uint8_t s) { d.commands_.sendMacro(s - 119); }},
    {0x81, 0x81, [](KeyboardDispatch& d, uint8_t) { d.commands_.sendMacro(0); }},
    {0x23, 0x23, [](KeyboardDispatch& d, uint8_t) { d.commands_.hangUp(); }},
    {0x2E, 0x2E, [](KeyboardDispatch& d, uint8_t) { d.clearTerminalWindow(); }},
    {0x12, 0x12, [](KeyboardDispatch& d, uint8_t) { d.commands_.toggleLocalEcho(); }},
    {0x16, 0x16, [](KeyboardDispatch& d, uint8_t) { d.commands_.toggleCapture(); }},
    {0x1F, 0x1F, [](KeyboardDispatch& d, uint8_t) { d.commands_.toggleSound(); }},
    {0x2C, 0x2C, [](KeyboardDispatch& d, uint8_t) { d.commands_.showHelpScreen(); }},
    {0x24, 0x24, [](KeyboardDispatch& d, uint8_t) { d.commands_.shellCommand(); }},
};

void KeyboardDispatch::handleKey() {
  state_.lastScanCode = 0;
  state_.typedChar = keyboard_.readKey();

  // Doorway: every extended key but Alt-= goes to the board as its scan code.
  if (state_.doorwayMode && state_.typedChar == 0) {
    state_.typedChar = keyboard_.readKey();
    if (state_.typedChar == scan::altEquals) state_.typedChar = 0;
  }

  if (state_.typedChar == 0) {
    state_.lastScanCode = state_.doorwayMode ? scan::altEquals : keyboard_.readKey();
    runCommands();
  }

  const bool hotKey = runHotKeys();

  if (!hotKey && state_.typedChar == 0 && state_.online) sendKeySequence();

  if (state_.typedChar != 0) {
    line_.sendByte(state_.typedChar);
    // Shown by the console, not the emulator: an ESC appears as its glyph.
    if (state_.localEcho) console_.writeChar(state_.typedChar);
  }
}

void KeyboardDispatch::runCommands() {
  for (const CommandKey& key : commandKeys) {
    const uint8_t code = state_.lastScanCode;
    if (code >= key.first && code <= key.last) key.run(*this, code);
  }
}

bool KeyboardDispatch::runHotKeys() {
  const uint8_t c = state_.typedChar;
  if (c < ctrlA || c > ctrlZ) return false;
  bool handled = false;
  for (std::size_t k = 0; k < hotKeyCount; ++k) {
    if (static_cast<int>(c) == static_cast<int>(config_.hotKeyLetters[k]) - hotKeyBase) {
      commands_.runHotKeyProgram(config_.hotKeyCommands[k]);
      handled = true;
    }
  }
  return handled;
}

void KeyboardDispatch::sendKeySequence() {
  const KeyWord wanted = extendedKey(state_.lastScanCode);
  for (const KeySequence& sequence : keySequences_) {
    if (sequence.key != wanted) continue;
    for (char b : sequence.bytes) line_.sendByte(static_cast<uint8_t>(b));
    return;
  }
}

void KeyboardDispatch::sendEntryPassword() {
  if (state_.entryPassword.empty()) return;
  // The stored password goes out but is not shown, even while local echo is on.
  const bool echo = state_.localEcho;
  state_.localEcho = false;
  commands_.sendModemString(state_.entryPassword + "^M");
  state_.localEcho = echo;
}

void KeyboardDispatch::clearTerminalWindow() {
  console_.textColor(writer_.textColor());
  console_.textBackground(writer_.backColor());
  console_.clrScr();
}

}  // namespace dorv
