// A log line: "YY-MM-DD  HH:MM:SS  text", cut to 79 characters (the line end not
// counted). The text starts at character 21.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace dorv {

inline constexpr std::size_t logLineLimit = 79;

std::string formatLogLine(const std::tm& when, std::string_view text);

}  // namespace dorv
