// Keys that fall due at given times on a virtual clock. A poll sees a key only once its
// time has come; a blocking read (an editor, a menu) waits on the clock until the next
// key is due.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"

namespace dorv::testing {

class TimedKeys final : public KeySource {
 public:
  explicit TimedKeys(VirtualClock& clock) : clock_(clock) {}

  void at(int64_t millis, KeyWord key) { keys_.emplace_back(millis, key); }
  void at(int64_t millis, std::string_view text) {
    for (char c : text) at(millis, static_cast<KeyWord>(static_cast<uint8_t>(c)));
  }
  // Due at once.
  void now(KeyWord key) { at(clock_.nowMillis(), key); }
  void now(std::string_view text) { at(clock_.nowMillis(), text); }
  void now(std::initializer_list<KeyWord> words) {
    for (KeyWord k : words) now(k);
  }
  bool empty() const { return keys_.empty(); }
  // Keeps the text of the whole screen as it was when each key was taken.
  void recordScreens(const Screen& screen) { screen_ = &screen; }
  std::vector<std::string> screens;
  std::vector<std::string> attributes;  // one byte a cell, rows of 80 without separators
  bool seen(std::string_view text) const {
    for (const auto& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (keys_.empty()) {
      if (timeoutMillis < 0) throw KeysExhausted();
      return std::nullopt;
    }
    auto [due, key] = keys_.front();
    if (due > clock_.nowMillis()) {
      if (timeoutMillis >= 0 && due > clock_.nowMillis() + timeoutMillis) {
        clock_.advance(timeoutMillis);
        return std::nullopt;
      }
      clock_.advance(due - clock_.nowMillis());
    }
    keys_.pop_front();
    if (screen_ != nullptr) {
      std::string text;
      for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) text += static_cast<char>(screen_->charAt(column, row));
        text += '\n';
      }
      screens.push_back(std::move(text));
      std::string attrs;
      for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column) attrs += static_cast<char>(screen_->attrAt(column, row));
      attributes.push_back(std::move(attrs));
    }
    return key;
  }

 private:
  VirtualClock& clock_;
  const Screen* screen_ = nullptr;
  std::deque<std::pair<int64_t, KeyWord>> keys_;
};

}  // namespace dorv::testing
