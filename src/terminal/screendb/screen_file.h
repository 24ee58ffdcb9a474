// The screen files dorvzdb stores: a raw 4000-byte screen image (character and
// attribute pairs, row by row), or an ANSI file drawn onto an empty 80 x 25 screen.
#pragma once

#include <string>

#include "platform/screen.h"

namespace dorv {

extern const char* const screenFileKinds;  // for the usage text

bool loadScreenFile(const std::string& path, VideoBuffer& image, std::string& error);

}  // namespace dorv
