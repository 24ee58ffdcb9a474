// A page of so many megabytes of lines, the last line cut where the total ends, then a
// closing text: the long pages that show how fast a terminal takes a board's output.
#pragma once

#include <cstddef>
#include <string>

#include "pages.h"

namespace dorv::demobbs {

class LongPageStream final : public PageStream {
 public:
  using LineMaker = std::string (*)(std::size_t n);  // line n, its line end included
  LongPageStream(int megabytes, LineMaker line, std::string end)
      : total_(static_cast<std::size_t>(megabytes) << 20), line_(line), end_(std::move(end)) {}

  bool produce(std::string& out, std::size_t max) override;

 private:
  std::size_t total_;
  LineMaker line_;
  std::string end_;
  std::size_t sent_ = 0;
  std::size_t lineNumber_ = 0;
  bool done_ = false;
};

}  // namespace dorv::demobbs
