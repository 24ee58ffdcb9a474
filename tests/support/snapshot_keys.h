// Scripted keys that copy the screen each time a key is asked for, so a test can see
// what a modal screen showed before each key.
#pragma once

#include <deque>
#include <vector>

#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"

namespace dorv::testing {

class SnapshotKeys final : public KeySource {
 public:
  explicit SnapshotKeys(const Screen& screen) : screen_(screen) {}

  void push(KeyWord k) { keys_.push_back(k); }
  void push(std::initializer_list<KeyWord> words) {
    for (KeyWord k : words) keys_.push_back(k);
  }
  void pushText(std::string_view text) {
    for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
  }

  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (keys_.empty()) {
      if (timeoutMillis < 0) throw KeysExhausted();
      return std::nullopt;
    }
    shots.push_back(screen_.videoBuffer);
    KeyWord k = keys_.front();
    keys_.pop_front();
    return k;
  }

  // The screen as it was when each key was asked for, in order.
  std::vector<VideoBuffer> shots;

 private:
  const Screen& screen_;
  std::deque<KeyWord> keys_;
};

// The text of a row of a copied screen, trailing blanks dropped.
inline std::string rowText(const VideoBuffer& shot, int row, int from = 1, int to = screenColumns) {
  std::string text;
  for (int column = from; column <= to; ++column) text.push_back(static_cast<char>(shot[Screen::offsetOf(column, row)]));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace dorv::testing
