// A log that keeps the lines it was asked to write, without date and time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/common/log_writer.h"

namespace dorv {

class RecordingLog final : public LogWriter {
 public:
  void writeLogLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

}  // namespace dorv
