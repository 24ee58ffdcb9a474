// Pages a board sends the moment a caller is connected (with --first-page), to see how
// a terminal takes a call's first bytes: the # page greets with forty numbered lines at
// once, the % page streams numbered lines for as long as the caller stays, whatever
// the caller types. (Digits and letters are keys callers and tests type.)
#pragma once

#include <memory>

#include "pages.h"

namespace dorv::demobbs {

inline constexpr int greetingLineCount = 40;

std::unique_ptr<PageStream> openFortyLines(const BoardOptions& options, CallerInfo& caller);
std::unique_ptr<PageStream> openEndlessStream(const BoardOptions& options, CallerInfo& caller);

}  // namespace dorv::demobbs
