// A text's lines, each without its line end.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace dorv::test {

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace dorv::test
