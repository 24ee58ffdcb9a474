// The J page: ANSI music. A quick background tune, a foreground note that holds the
// text after it until it has played, a note in the classic ESC [ M form, then a long
// slow background tune, during which the board goes on answering keys.
#pragma once

#include <memory>

#include "pages.h"

namespace dorv::demobbs {

std::unique_ptr<PageStream> openMusic(const BoardOptions& options, CallerInfo& caller);

}  // namespace dorv::demobbs
