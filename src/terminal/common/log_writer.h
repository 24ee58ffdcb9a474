// The one way every subsystem writes an event to the log: writeLogLine. The log file
// implements it; a test can record the lines instead.
#pragma once

#include <string_view>

namespace dorv {

class LogWriter {
 public:
  virtual ~LogWriter() = default;
  // Appends one dated and timed line while the log is on; does nothing otherwise.
  virtual void writeLogLine(std::string_view text) = 0;
};

}  // namespace dorv
