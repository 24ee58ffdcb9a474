// The X page: a long message list, plain letters and CR LF with a header now and then,
// as a board's message base scrolls past; the text counterpart of the throughput page,
// as long as it (--megabytes).
#pragma once

#include <memory>

#include "pages.h"

namespace dorv::demobbs {

std::unique_ptr<PageStream> openMessageList(const BoardOptions& options, CallerInfo& caller);

}  // namespace dorv::demobbs
