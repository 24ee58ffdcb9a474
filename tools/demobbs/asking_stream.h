// A page that asks the caller something: it sends its text, then takes the caller's
// keys until it has its answer. What a key brings (an echo, the next prompt, the page's
// last text) is queued behind what is still unsent.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "pages.h"

namespace dorv::demobbs {

class AskingStream : public PageStream {
 public:
  bool produce(std::string& out, std::size_t max) final {
    const std::size_t take = std::min(max, pending_.size());
    out.append(pending_, 0, take);
    pending_.erase(0, take);
    return !pending_.empty() || !answered_;
  }
  bool wantsKeys() const final { return !answered_; }

 protected:
  explicit AskingStream(std::string first) : pending_(std::move(first)) {}
  void send(const std::string& text) { pending_ += text; }
  // The page's last text: once it is sent the page is complete and takes no more keys.
  void finish(const std::string& text) {
    pending_ += text;
    answered_ = true;
  }

 private:
  std::string pending_;
  bool answered_ = false;
};

}  // namespace dorv::demobbs
