// A stored screen written back as ANSI text, so that it can be edited in an ANSI editor
// and stored again: rows 1-24 (row 25 is never shown), each placed with a cursor
// position, with a full SGR sequence wherever the attribute changes. Characters below
// 20h, which the screen writer does not draw as glyphs, are written as blanks.
#pragma once

#include <string>

#include "platform/pc/screen.h"

namespace dorv {

std::string ansiOfScreen(const VideoBuffer& image);

}  // namespace dorv
