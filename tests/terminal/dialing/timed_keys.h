// Keys that fall due at given times on a virtual clock. A poll sees a key only once its
// time has come; a blocking read (an editor, a menu) waits on the clock until the next
// key is due.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"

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
  bool empty() const { return keys_.empty(); }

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
    return key;
  }

 private:
  VirtualClock& clock_;
  std::deque<std::pair<int64_t, KeyWord>> keys_;
};

}  // namespace dorv::testing
