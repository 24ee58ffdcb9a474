#include "terminal/session/log_file.h"

#include "terminal/session/log_line.h"

namespace dorv {

void LogFile::writeLogLine(std::string_view text) {
  if (!logOn_ || !file_.isOpen()) return;
  std::string line = formatLogLine(clock_.localTime(), text);
  line.push_back('\n');
  if (file_.write(line)) return;
  logOn_ = false;
  file_.close();
  logError();
}

void LogFile::openLogFile() {
  const std::string path = sessionFilePath(logFileName_);
  if (!file_.openAppend(path) && !file_.create(path)) {
    logError();
    return;
  }
  writeLogLine("Log File Opened");
}

void LogFile::closeLogFile() {
  writeLogLine("Log File Closed");
  file_.close();
}

void LogFile::logError() {
  windows_.hideCursor();
  windows_.openPopup(24, 10, 55, 18, "[ LOG ERROR ]");
  windows_.writeAt(3, 3, "   Error In Log File !!!", TextRole::window);
  windows_.writeAt(3, 5, "      Turning Log Off", TextRole::window);
  windows_.writeAt(3, 7, "      [ Press <ESC> ]", TextRole::window);
  logOn_ = false;
  windows_.waitForEsc();
  windows_.restoreScreen();
  windows_.showCursor();
}

void LogFile::toggleLog() {
  const CursorSpot spot = windows_.cursor();
  logOn_ = !logOn_;
  windows_.openPopup(30, 11, 47, 17, "[ LOG FILE ]");
  windows_.hideCursor();
  windows_.writeAt(5, 3, "Log File", TextRole::window);
  windows_.writeAt(8, 5, logOn_ ? "On" : "Off", TextRole::select);
  if (logOn_) {
    windows_.openPopup(20, 17, 60, 21, "[ LOG FILE NAME ]");
    windows_.writeAt(3, 3, "File Name: ", TextRole::window);
    std::string name = logFileName_;
    const bool confirmed = windows_.editLine(static_cast<int>(fileNameRoom), 26, name);
    if (name.empty()) name = defaultLogFileName;
    if (name.size() > fileNameRoom) name.resize(fileNameRoom);
    logFileName_ = name;
    windows_.restoreScreen();
    if (!confirmed) {
      logOn_ = false;
      windows_.restoreScreen();
      windows_.showCursor();
      windows_.setCursor(spot);
      return;
    }
  } else {
    windows_.waitTicks(18);
  }
  windows_.showCursor();
  windows_.restoreScreen();
  if (logOn_)
    openLogFile();
  else
    closeLogFile();
  windows_.setCursor(spot);
}

}  // namespace dorv
