// The watchers every received byte passes before the screen writer: the eight
// automatic-download strings (only while on line) and the four chat strings. Each keeps
// the position of the next expected byte of its string; a byte that does not match
// sends it back to the start and is not tried again against the first byte, so
// "***^XB00" received does not match "**^XB00".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/config/config_record.h"

namespace dorv {

inline constexpr std::size_t autoDownloadRoom = 30;

// One string watched for in the received bytes.
class StreamMatcher {
 public:
  void setPattern(std::string_view pattern) {
    pattern_.assign(pattern);
    next_ = 0;
  }
  const std::string& pattern() const { return pattern_; }
  // 1-based, as the terminal counts it: 1 = nothing matched yet.
  std::size_t matchPos() const { return next_ + 1; }
  void reset() { next_ = 0; }

  // True when byte completes the string; the watcher then starts again. While not
  // enabled every byte breaks a partial match. An empty string never matches.
  bool feed(uint8_t byte, bool enabled = true);

 private:
  std::string pattern_;
  std::size_t next_ = 0;
};

// The slots (1-based) whose strings one byte completed, in slot order.
template <std::size_t N>
struct CompletedSlots {
  std::array<int, N> slots{};
  std::size_t count = 0;
  bool empty() const { return count == 0; }
  const int* begin() const { return slots.data(); }
  const int* end() const { return slots.data() + count; }
};

// The stored "^" notation made into the bytes to match: "^" and a letter (either case)
// is the control character, "^^" one caret, anything else as typed; cut to 30.
std::string prepareAutoDownloadString(std::string_view typed);

class AutoDownloadWatch {
 public:
  // Converts the eight strings of the in-memory record in place (at start-up and after
  // each reload of the configuration) and starts every watcher from position 1.
  void prepareAutoDownloadStrings(ConfigRecord& record);
  // Takes strings already converted.
  void setString(int slot, std::string_view prepared) { matchers_.at(slot - 1).setPattern(prepared); }
  const StreamMatcher& watcher(int slot) const { return matchers_.at(slot - 1); }

  // Each protocol 1..8 in order; a completed string names its slot for
  // automaticDownload, which itself decides whether downloads are on.
  CompletedSlots<protocolCount> feed(uint8_t rxByte, bool online);

 private:
  std::array<StreamMatcher, protocolCount> matchers_;
};

class ChatWatch {
 public:
  void setChatStrings(const std::array<std::string, chatStringCount>& chatStrings);
  const StreamMatcher& watcher(int slot) const { return matchers_.at(slot - 1); }

  // Each chat string 1..4 in order. A completed one replaces rxByte by 255 for the
  // watchers after it and for everything that follows in the receive chain; the caller
  // clears the screen and shows the chat string for each completed slot.
  CompletedSlots<chatStringCount> feed(uint8_t& rxByte);

 private:
  std::array<StreamMatcher, chatStringCount> matchers_;
};

}  // namespace dorv
