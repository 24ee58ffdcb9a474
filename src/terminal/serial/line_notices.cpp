/*
 * Shows serial driver events in the terminal's windows. The break popup spans two calls, with
 * breakShown_ tying breakEnded to breakStarted; the device popup opens, waits and closes within
 * one call.
 */
#include "terminal/serial/line_notices.h"

#include <string>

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
  // restoreScreen undoes the popup breakStarted opened, so an end without a start must not reach
  // it.
  if (!breakShown_) return;
  breakShown_ = false;
  windows_.restoreScreen();
  windows_.showCursor();
}

void LineNotices::deviceNotice(int port, std::string_view state) {
  windows_.openPopup(30, 11, 50, 17, "[ SERIAL DEVICE ]");
  windows_.hideCursor();
  windows_.useNormalColors();
  windows_.writeAt(5, 3, "COM" + std::to_string(port) + " Device");
  windows_.useSelectColors();
  windows_.writeAt(9, 5, state);
  windows_.pauseTicks(deviceNoticeTicks);
  windows_.showCursor();
  windows_.restoreScreen();
}

void LineNotices::sendTimedOut() { windows_.showErrorBox(sendTimedOutText); }
void LineNotices::typedBytesDropped() { windows_.showErrorBox(typedBytesDroppedText); }

}  // namespace dorv
