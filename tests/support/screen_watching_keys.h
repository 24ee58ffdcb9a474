// Scripted keys that keep the screen's text each time a key is waited for, so a test
// can see what a modal screen showed before each key. A poll that does not wait
// (timeout 0) keeps nothing unless asked to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "support/screen_text.h"

namespace dorv {

class ScreenWatchingKeys final : public KeySource {
 public:
  explicit ScreenWatchingKeys(const Screen& screen, bool watchPolls = false)
      : screen_(screen), watchPolls_(watchPolls) {}
  void push(KeyWord key) { keys_.push(key); }
  void pushText(const char* text) { keys_.pushText(text); }
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (timeoutMillis != 0 || watchPolls_) shown.push_back(screenText(screen_));
    return keys_.nextKey(timeoutMillis);
  }
  bool sawAnywhere(std::string_view text) const {
    for (const std::string& s : shown)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> shown;  // the screen at every key waited for

 private:
  const Screen& screen_;
  bool watchPolls_;
  ScriptedKeys keys_;
};

}  // namespace dorv
