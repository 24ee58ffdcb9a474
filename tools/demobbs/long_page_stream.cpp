/*
 * Makes lines on demand until max is reached, so a call can overrun it by part of a line; the
 * closing text goes out once, after the last one.
 */
#include "long_page_stream.h"

#include <algorithm>

namespace dorv::demobbs {

bool LongPageStream::produce(std::string& out, std::size_t max) {
  if (done_) return false;
  const std::size_t start = out.size();
  while (sent_ < total_ && out.size() - start < max) {
    const std::string line = line_(lineNumber_++);
    const std::size_t take = std::min(line.size(), total_ - sent_);
    out.append(line, 0, take);
    sent_ += take;
  }
  if (sent_ < total_) return true;
  out += end_;
  done_ = true;
  return false;
}

}  // namespace dorv::demobbs
