/*
 * Appends stamped lines to a file that stays open between events. Every line, including those for
 * opening and closing, passes through writeLogLine, which drops it when the flag is off or the
 * file is not open.
 */
#include "terminal/session/log_file.h"

#include "terminal/session/log_line.h"
#include "terminal/session/session_file_dialogs.h"

namespace dorv {
namespace {

constexpr SessionFileTexts logTexts{
    .toggleTitle = "[ LOG FILE ]",
    .labelColumn = 5,
    .label = "Log File",
    .nameTitle = "[ LOG FILE NAME ]",
    .defaultName = defaultLogFileName,
    .errorTitle = "[ LOG ERROR ]",
    .errorLine = "   Error In Log File !!!",
    .turningOff = "      Turning Log Off",
};

}  // namespace

void LogFile::writeLogLine(std::string_view text) {
  if (!logOn_ || !file_.isOpen()) return;
  std::string line = formatLogLine(clock_.localTime(), text);
  // Added after the line was cut to its limit, so a long text cannot lose its line end.
  line.push_back('\n');
  if (file_.write(line)) return;
  // The flag and the file are both off before the error box opens, so events logged meanwhile
  // return at the first test.
  logOn_ = false;
  file_.close();
  logError();
}

void LogFile::openLogFile() {
  if (!file_.openOrCreateAtEnd(sessionFilePath(logFileName_))) {
    logError();
    return;
  }
  writeLogLine("Log File Opened");
}

void LogFile::closeLogFile() {
  writeLogLine("Log File Closed");
  file_.close();
}

void LogFile::logError() { showSessionFileError(windows_, logOn_, logTexts); }

void LogFile::toggleLog() {
  const CursorSpot spot = windows_.cursor();
  if (askSessionFileToggle(windows_, logOn_, logFileName_, logTexts)) {
    if (logOn_)
      openLogFile();
    else
      closeLogFile();
  }
  windows_.setCursor(spot);
}

}  // namespace dorv
