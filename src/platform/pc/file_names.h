// Files the programs name (dorvterm.cfg, dorvterm.ports, ...) came from a system whose
// file names had no letter case. An existing file is found whatever the case of its
// name; a new one is created with the spelling the program gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dorv {

// The path of the file in the directory whose name equals name apart from letter case
// (ASCII letters), preferring the exact spelling; nothing when there is none. An empty
// directory is the current directory. Directories never match.
std::optional<std::string> findFileNoCase(const std::string& directory, std::string_view name);

// The existing file found as above, else the path of a new file spelt as name.
std::string existingOrNewFile(const std::string& directory, std::string_view name);

}  // namespace dorv
