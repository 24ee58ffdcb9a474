/*
 * Shows line events to the user: a popup that stays up while a break signal is sent, and error
 * boxes for a blocked line.
 */
#include "terminal/core/line_notices.h"

namespace dorv {

void LineNotices::breakStarted() {
  windows_.hideCursor();
  windows_.openPopup(30, 10, 57, 14, "[ BREAK SIGNAL ]");
  windows_.useNormalColors();
  windows_.writeAt(3, 3, "Sending Break Signal...");
  breakShown_ = true;
}

void LineNotices::breakEnded() {
  // An end without a start must not restore a screen no popup covered.
  if (!breakShown_) return;
  breakShown_ = false;
  windows_.restoreScreen();
  windows_.showCursor();
}

void LineNotices::sendTimedOut() { windows_.showErrorBox("The line took no byte for 10 seconds"); }
void LineNotices::typedBytesDropped() { windows_.showErrorBox("Line still blocked: typed keys not sent"); }

}  // namespace dorv
