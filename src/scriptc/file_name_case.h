// Files named by the user are found whatever the letter case of their name, as DOS
// users type names; a new file is created with the name as formed.
#pragma once

#include <string>

namespace dorv::scriptc {

// `path` itself when it exists; otherwise an existing directory entry in the same
// directory whose name equals the last component of `path` apart from the letter case
// of A..Z (the first in name order when there are several); otherwise `path`.
std::string existingNameIgnoringCase(const std::string& path);

}  // namespace dorv::scriptc
