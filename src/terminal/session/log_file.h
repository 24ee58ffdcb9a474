// The log file: one dated and timed line per event, appended to logFileName while
// logOn is true. A failing write turns the log off before anything else happens, so no
// further line is tried on the failing file.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "terminal/common/dialog_windows.h"
#include "terminal/common/log_writer.h"
#include "terminal/common/output_file.h"

namespace dorv {

inline constexpr std::string_view defaultLogFileName = "Dorvane.LOG";

class LogFile final : public LogWriter {
 public:
  // logOn and logFileName are the configuration record's fields, changed in place.
  LogFile(bool& logOn, std::string& logFileName, const Clock& clock, DialogWindows& windows)
      : logOn_(logOn), logFileName_(logFileName), clock_(clock), windows_(windows) {}

  void writeLogLine(std::string_view text) override;

  void openLogFile();
  void closeLogFile();
  void toggleLog();

  bool isOpen() const { return file_.isOpen(); }

 private:
  void logError();

  bool& logOn_;
  std::string& logFileName_;
  const Clock& clock_;
  DialogWindows& windows_;
  OutputFile file_;
};

}  // namespace dorv
