// The watchers every received byte passes before the screen writer: the eight
// automatic-download strings (a completed one counts while the line has a carrier) and
// the four chat strings. The strings are the configuration record's; the position of the next expected byte of
// each is the terminal state's autoMatchPos and chatMatchPos (1 = nothing matched). A
// byte that does not match sends a watcher back to 1 and is not tried again against the
// first byte, so "***^XB00" received does not match "**^XB00".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/config/config_record.h"
#include "terminal/core/terminal_state.h"

namespace dorv {

inline constexpr std::size_t autoDownloadRoom = 30;

// One watched string: true when byte completes it (pos then starts again at 1). While
// not enabled every byte breaks a partial match. An empty string never matches.
bool matchNextByte(std::string_view pattern, uint8_t& pos, uint8_t byte, bool enabled = true);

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

using AutoMatchPositions = std::array<uint8_t, autoDownloadWatcherCount>;
using ChatMatchPositions = std::array<uint8_t, chatWatcherCount>;

class AutoDownloadWatch {
 public:
  AutoDownloadWatch(ConfigRecord& record, AutoMatchPositions& autoMatchPos)
      : record_(record), pos_(autoMatchPos) {}

  // Converts the eight strings of the in-memory record in place (at start-up and after
  // each reload of the configuration) and puts every position back to 1.
  void prepareAutoDownloadStrings();

  // Each protocol 1..8 in order; a completed string names its slot for
  // automaticDownload, which itself decides whether downloads are on.
  CompletedSlots<autoDownloadWatcherCount> feed(uint8_t rxByte, bool online);

 private:
  ConfigRecord& record_;
  AutoMatchPositions& pos_;
};

class ChatWatch {
 public:
  ChatWatch(const ConfigRecord& record, ChatMatchPositions& chatMatchPos) : record_(record), pos_(chatMatchPos) {}

  // Each chat string 1..4 in order, on line or not. A completed one replaces rxByte by
  // 255 for the watchers after it and for everything that follows in the receive chain;
  // for each completed slot the caller clears the screen and shows the chat string.
  CompletedSlots<chatWatcherCount> feed(uint8_t& rxByte);

 private:
  const ConfigRecord& record_;
  ChatMatchPositions& pos_;
};

}  // namespace dorv
