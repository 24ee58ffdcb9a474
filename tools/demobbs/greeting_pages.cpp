#include "greeting_pages.h"

#include <cstdio>
#include <string>

namespace dorv::demobbs {
namespace {

// "Greeting line 07 of 40", and so on.
std::string greetingLines() {
  std::string text;
  for (int n = 1; n <= greetingLineCount; ++n) {
    char line[48];
    std::snprintf(line, sizeof line, "Greeting line %02d of %d\r\n", n, greetingLineCount);
    text += line;
  }
  return text;
}

// Numbered lines without end; the caller's keys are taken and ignored, so nothing the
// caller sends (a dial command typed while on line) stops it.
class EndlessStream final : public PageStream {
 public:
  bool produce(std::string& out, std::size_t max) override {
    const std::size_t start = out.size();
    while (out.size() - start < max) out += "Stream line " + std::to_string(next_++) + "\r\n";
    return true;
  }
  bool wantsKeys() const override { return true; }

 private:
  unsigned long long next_ = 0;
};

}  // namespace

std::unique_ptr<PageStream> openFortyLines(const BoardOptions&, CallerInfo&) {
  return std::make_unique<TextStream>(greetingLines() + commandPrompt());
}

std::unique_ptr<PageStream> openEndlessStream(const BoardOptions&, CallerInfo&) {
  return std::make_unique<EndlessStream>();
}

}  // namespace dorv::demobbs
