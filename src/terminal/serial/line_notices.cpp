/*
 * Draws the driver's notices through the window library, with breakShown_ pairing the popup's
 * opening and its removal.
 */
#include "terminal/serial/line_notices.h"

namespace dorv {

void LineNotices::breakStarted() {
  windows_.hideCursor();
  windows_.openPopup(30, 10, 57, 14, "[ BREAK SIGNAL ]");
  windows_.useNormalColors();
  windows_.writeAt(3, 3, "Sending Break Signal...");
  breakShown_ = true;
  windows_.display().refreshDisplay(true);  // seen while the break lasts
}

void LineNotices::breakEnded() {
  // An end without a start must not restore a screen that breakStarted never covered.
  if (!breakShown_) return;
  breakShown_ = false;
  windows_.restoreScreen();
  windows_.showCursor();
}

void LineNotices::sendTimedOut() { windows_.showErrorBox(sendTimedOutText); }
void LineNotices::typedBytesDropped() { windows_.showErrorBox(typedBytesDroppedText); }

}  // namespace dorv
