// The three modem commands built on sendModemString: the init string, the answer
// string and hanging up. The modem's answers are not awaited here; they reach the
// screen through the main loop like any received byte.
#pragma once

#include <functional>
#include <string>

#include "terminal/common/modem_string.h"
#include "terminal/common/dialog_windows.h"
#include "terminal/common/log_writer.h"

namespace dorv {

class ModemCommands {
 public:
  ModemCommands(ModemStringSender& sender, DialogWindows& windows, LogWriter& log)
      : sender_(sender), windows_(windows), log_(log) {}

  void sendInitString(const std::string& modemInitString);
  void sendAnswerString(const std::string& modemAnswerString);
  // Asks first; on Yes logs the hang-up and the time on line (the online clock's hours
  // and minutes), sends the hang-up string, closes the window and calls afterHangUp
  // (the terminal polls the carrier soon, reads the line settings back, redraws the
  // status line and forgets the entry's password). Returns true when it hung up.
  bool hangUp(const std::string& modemHangUpString, int onlineHours, int onlineMinutes,
              const std::function<void()>& afterHangUp);

 private:
  void sendWithNotice(int x1, int y1, int x2, int y2, const char* what, const std::string& text);

  ModemStringSender& sender_;
  DialogWindows& windows_;
  LogWriter& log_;
};

// "HH:MM" with a leading zero below 10; more digits for hours above 99.
std::string clockText(int hours, int minutes);

}  // namespace dorv
