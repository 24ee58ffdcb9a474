/*
 * Sends the configured modem strings behind a popup and logs each command. Sending is synchronous,
 * so a notice stays up for as long as the string and its pauses take. The cursor is hidden
 * meanwhile and shown again at the end.
 */
#include "terminal/dialing/modem_commands.h"

#include <cstdio>

namespace dorv {

std::string clockText(int hours, int minutes) {
  // Two int values of 11 characters each, the colon and the ending zero make exactly 24.
  char text[24];
  std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
  return text;
}

void ModemCommands::sendWithNotice(int x1, int y1, int x2, int y2, const char* what, const std::string& text) {
  windows_.openPopup(x1, y1, x2, y2, "[ INITIALIZING MODEM ]");
  windows_.hideCursor();
  windows_.writeAt(6, 4, what, TextRole::window);
  sender_.sendModemString(text);
  windows_.restoreScreen();
  windows_.showCursor();
  log_.writeLogLine(std::string(what) + ": " + text);
}

void ModemCommands::sendInitString(const std::string& modemInitString) {
  sendWithNotice(30, 9, 60, 15, "Sending Init String", modemInitString);
}

void ModemCommands::sendAnswerString(const std::string& modemAnswerString) {
  sendWithNotice(35, 11, 65, 17, "Sending Answer String", modemAnswerString);
}

bool ModemCommands::hangUp(const std::string& modemHangUpString, int onlineHours, int onlineMinutes,
                           const std::function<void()>& afterHangUp) {
  windows_.hideCursor();
  windows_.openPopup(30, 11, 67, 15, "[ H A N G  U P ]");
  windows_.writeAt(4, 3, "Hang Up - Are You Sure: ", TextRole::window);
  const bool sure = windows_.askYesNo(true);
  if (sure) {
    // The question has 24 characters and the new text 22, so blanks clear the remains first.
    windows_.writeAt(4, 3, std::string(31, ' '), TextRole::window);
    windows_.writeAt(4, 3, "         Hanging Up...", TextRole::window);
    log_.writeLogLine("Hanging Up");
    log_.writeLogLine("Elapsed Time On-Line: " + clockText(onlineHours, onlineMinutes));
    sender_.sendModemString(modemHangUpString);
    // The popup closes before the callback, which therefore draws on the restored screen.
    windows_.restoreScreen();
    if (afterHangUp) afterHangUp();
  } else {
    windows_.restoreScreen();
  }
  windows_.showCursor();
  return sure;
}

}  // namespace dorv
