// The list dorvzdb builds a database from: one screen a line, "KEY MODE FILE", where
// "#" starts a comment and a relative FILE is taken from the list's directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorv {

struct ScreenListEntry {
  std::string key, mode, file;
  std::string where;  // "LIST:LINE", for messages
};

// Appends the entries of the list's text; false with a message naming the line for a
// line that lacks its mode or file.
bool parseScreenList(std::string_view text, const std::string& listPath, std::vector<ScreenListEntry>& entries,
                     std::string& error);

}  // namespace dorv
