/*
 * Puts a 20-character stamp before the text, which leaves room for 59 characters of it.
 */
#include "terminal/session/log_line.h"

#include <cstdio>

namespace dorv {

std::string formatLogLine(const std::tm& when, std::string_view text) {
  char stamp[32];
  // The year 2024 arrives as 124 and prints as 24; January arrives as 0 and prints as 01.
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d  %02d:%02d:%02d  ", (when.tm_year + 1900) % 100,
                (when.tm_mon + 1) % 100, when.tm_mday % 100, when.tm_hour % 100, when.tm_min % 100,
                when.tm_sec % 100);
  std::string line(stamp);
  line.append(text);
  if (line.size() > logLineLimit) line.resize(logLineLimit);
  return line;
}

}  // namespace dorv
