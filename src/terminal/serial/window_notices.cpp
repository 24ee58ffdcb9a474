/*
 * Keeps a pop-up open and the cursor hidden from breakStarted until breakEnded destroys it; the
 * two error notices go straight to the common error box.
 */
#include "terminal/serial/window_notices.h"

namespace dorv {

void WindowNotices::breakStarted() {
  windows_.hideCursor();
  breakWindow_ = std::make_unique<PopupWindow>(windows_, 30, 10, 57, 14, "[ BREAK SIGNAL ]");
  windows_.writeAt(3, 3, "Sending Break Signal...");
}

void WindowNotices::breakEnded() {
  breakWindow_.reset();
  windows_.showCursor();
}

void WindowNotices::sendTimedOut() { windows_.showErrorBox(sendTimedOutText); }
void WindowNotices::typedBytesDropped() { windows_.showErrorBox(typedBytesDroppedText); }

}  // namespace dorv
