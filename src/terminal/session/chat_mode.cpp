/*
 * Runs a typed conversation on a split screen, in one loop that polls the keyboard and the receive
 * ring. Each side keeps its own cursor spot, and enterArea switches the console window to that
 * side before its text is written. Typed keys are shown and sent, received bytes are only shown;
 * both reach the copies through show, except backspace, which feeds them itself.
 */
#include "terminal/session/chat_mode.h"

namespace dorv {

namespace {

constexpr int remoteTop = 1, remoteBottom = 14, barRow = 15, localTop = 16, localBottom = 24;
constexpr uint8_t keyEnter = 13, keyEsc = 27, keyBackspace = 8, keyBell = 7;

}  // namespace

// Spots count from the window's own corner, so both sides start at 1,1 and the window has to be
// set before the cursor is placed.
void ChatMode::enterArea(int top, int bottom, Spot spot) {
  windows_.hideCursor();
  windows_.console().window(1, top, screenColumns, bottom);
  windows_.console().gotoXY(spot.x, spot.y);
  windows_.showCursor();
}

// Shows a byte through the screen writer and feeds the copies with what it showed.
void ChatMode::show(uint8_t c) {
  const WriteOutcome outcome = writer_.writeReceived(c);
  if (outcome.charShown) copies_.feedCopies(outcome.shownChar);
}

void ChatMode::bell() {
  if (soundsOn_) speaker_.tone(bellHz, bellTicks);
}

void ChatMode::typed(uint8_t key) {
  switch (key) {
    case keyEnter:
      show(10);
      line_.sendByte(10);
      show(13);
      line_.sendByte(13);
      break;
    case keyBackspace:
      writer_.eraseLeft();
      // The copies take bytes, not screen edits, so the erasure is spelled out: from column 5 the
      // back scroll moves to 4, 5 and 4, leaving column 4 blank.
      for (uint8_t c : {uint8_t{8}, uint8_t{32}, uint8_t{8}}) copies_.feedCopies(c);
      line_.sendByte(8);
      break;
    default:
      show(key);
      line_.sendByte(key);
      if (key == keyBell) bell();
      break;
  }
}

void ChatMode::chatMode() {
  Screen& screen = windows_.screen();
  Console& console = windows_.console();
  Keyboard& keyboard = windows_.keyboard();
  const Palette& palette = windows_.palette();

  log_.writeLogLine("Entering Chat Mode");
  const int cursorColumn = screen.cursorColumn;
  const int cursorRow = screen.cursorRow;
  windows_.saveScreen();
  console.window(1, 1, screenColumns, 24);
  console.textBackground(0);
  console.clrScr();
  windows_.writeAt(1, barRow, chatBarText, makeAttr(palette.windowBackground, palette.windowColor));
  windows_.useNormalColors();

  Spot remote;
  Spot local;
  enterArea(localTop, localBottom, local);
  bool ending = false;
  while (!ending) {
    bool idle = true;
    if (keyboard.keyPressed()) {
      idle = false;
      const uint8_t key = keyboard.readKey();
      enterArea(localTop, localBottom, local);
      if (key == keyEsc) {
        // The turn still finishes, so a byte already waiting is shown before the loop ends.
        ending = true;
      } else {
        typed(key);
        local = {console.whereX(), console.whereY()};
      }
    }
    if (received_.byteAvailable()) {
      idle = false;
      const uint8_t c = received_.receiveByte();
      enterArea(remoteTop, remoteBottom, remote);
      show(c);
      if (c == keyBell) bell();
      remote = {console.whereX(), console.whereY()};
      enterArea(localTop, localBottom, local);
    }
    // Sleeps only after a turn that found neither key nor byte, so a steady stream is not held up.
    if (idle) received_.waitForActivity(chatIdleMillis);
  }

  received_.discardWaiting();
  keyboard.discardWaiting();
  windows_.restoreScreen();
  console.window(1, 1, screenColumns, 24);
  screen.cursorColumn = cursorColumn;
  screen.cursorRow = cursorRow;
  log_.writeLogLine("Leaving Chat Mode");
}

}  // namespace dorv
