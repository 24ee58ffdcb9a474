// The texts of the terminal's log lines, date and time taken off; a line without them
// is kept marked "UNDATED: ".
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dorv::test {

inline std::vector<std::string> logTexts(const std::string& log) {
  std::vector<std::string> texts;
  std::istringstream lines(log);
  const std::regex dated(R"(^\d\d-\d\d-\d\d  \d\d:\d\d:\d\d  (.*)$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    texts.push_back(std::regex_match(line, m, dated) ? m[1].str() : "UNDATED: " + line);
  }
  return texts;
}

}  // namespace dorv::test
