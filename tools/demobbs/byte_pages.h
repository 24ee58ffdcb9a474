// Pages that show what a line does to bytes: the V page sends 255s and a CR NUL, then
// echoes every byte the caller sends as two hex digits until "q". Over a raw board
// every byte arrives as it was sent; a Telnet layer would fold or double some.
#pragma once

#include <memory>

#include "pages.h"

namespace dorv::demobbs {

std::unique_ptr<PageStream> openByteEcho(const BoardOptions& options, CallerInfo& caller);

}  // namespace dorv::demobbs
