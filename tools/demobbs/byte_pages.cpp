#include "byte_pages.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace dorv::demobbs {
namespace {

class ByteEchoStream final : public PageStream {
 public:
  ByteEchoStream()
      : pending_(std::string("\r\nFF FF:\xff\xff|\r\nCR NUL:\r") + '\0' + "|\r\nType bytes; q ends.\r\n") {}

  bool produce(std::string& out, std::size_t max) override {
    const std::size_t take = std::min(max, pending_.size());
    out.append(pending_, 0, take);
    pending_.erase(0, take);
    return !pending_.empty() || !done_;
  }
  bool wantsKeys() const override { return !done_; }
  bool takesSequences() const override { return true; }
  void key(uint8_t k) override {
    if (k == 'q') {
      done_ = true;
      pending_ += "\r\n" + commandPrompt();
      return;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", k);
    pending_ += hex;
  }

 private:
  std::string pending_;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<PageStream> openByteEcho(const BoardOptions&, CallerInfo&) {
  return std::make_unique<ByteEchoStream>();
}

}  // namespace dorv::demobbs
