// The screen files dorvzdb stores: a raw 4000-byte screen image (character and
// attribute pairs, row by row), or an ANSI file drawn with the terminal's own screen
// writer onto an empty 80 x 25 screen. A file of exactly 4000 bytes is an image
// unless its name ends in ".ans"; any other file is ANSI, read up to the end-of-file
// mark 1Ah that comes before an art file's SAUCE record.
#pragma once

#include <string>

#include "platform/pc/screen.h"

namespace dorv {

extern const char* const screenFileKinds;  // for the usage text

// True for a file name ending in ".ans", whatever its letter case.
bool namedAnsi(const std::string& path);

bool loadScreenFile(const std::string& path, VideoBuffer& image, std::string& error);

}  // namespace dorv
