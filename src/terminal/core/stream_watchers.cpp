/*
 * Finds watched strings in the received stream one byte at a time, so a string split over many
 * reads is still recognised. Progress is kept in position arrays the caller owns, while the
 * patterns are read from the record at each byte. Caret notation has to be converted by
 * prepareAutoDownloadStrings before the download watch can match it.
 */
#include "terminal/core/stream_watchers.h"

namespace dorv {

// Each feed uses one index for both its positions and the record's strings, so the counts have to
// agree.
static_assert(autoDownloadWatcherCount == protocolCount);
static_assert(chatWatcherCount == chatStringCount);

bool matchNextByte(std::string_view pattern, uint8_t& pos, uint8_t byte, bool enabled) {
  if (pattern.size() > 255) pattern = pattern.substr(0, 255);  // positions are bytes
  // A position outside the string (a string shortened by a reload) starts again.
  if (pos < 1 || pos > pattern.size()) pos = 1;
  if (enabled && !pattern.empty() && static_cast<uint8_t>(pattern[pos - 1]) == byte) {
    if (pos < pattern.size()) {
      ++pos;
      return false;
    }
    pos = 1;
    return true;
  }
  pos = 1;
  return false;
}

std::string prepareAutoDownloadString(std::string_view typed) {
  std::string bytes;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (c == '^' && i + 1 < typed.size()) {
      char next = typed[i + 1];
      if (next >= 'a' && next <= 'z') next = static_cast<char>(next - 32);
      if (next >= 'A' && next <= 'Z') {
        // 'B' is 66, so "^B" and "^b" both give byte 2. A caret before any other character, or at
        // the very end, is kept as typed.
        bytes.push_back(static_cast<char>(next - 64));
        ++i;
        continue;
      }
      if (next == '^') {
        bytes.push_back('^');
        ++i;
        continue;
      }
    }
    bytes.push_back(c);
  }
  if (bytes.size() > autoDownloadRoom) bytes.resize(autoDownloadRoom);
  return bytes;
}

// Run this once per loaded record: a second pass would turn "^^A", by then "^A", into byte 1.
void AutoDownloadWatch::prepareAutoDownloadStrings() {
  for (auto& protocol : record_.protocols)
    protocol.autoDownloadString = prepareAutoDownloadString(protocol.autoDownloadString);
  pos_.fill(1);
}

CompletedSlots<autoDownloadWatcherCount> AutoDownloadWatch::feed(uint8_t rxByte, bool online) {
  CompletedSlots<autoDownloadWatcherCount> done;
  for (std::size_t k = 0; k < pos_.size(); ++k)
    if (matchNextByte(record_.protocols[k].autoDownloadString, pos_[k], rxByte, online))
      done.slots[done.count++] = static_cast<int>(k + 1);
  return done;
}

CompletedSlots<chatWatcherCount> ChatWatch::feed(uint8_t& rxByte) {
  CompletedSlots<chatWatcherCount> done;
  for (std::size_t j = 0; j < pos_.size(); ++j) {
    if (!matchNextByte(record_.chatStrings[j], pos_[j], rxByte)) continue;
    done.slots[done.count++] = static_cast<int>(j + 1);
    // Later slots now compare against 255, so a partial match there is lost unless its string
    // expects 255.
    rxByte = 255;
  }
  return done;
}

}  // namespace dorv
