#include "terminal/core/stream_watchers.h"

namespace dorv {

bool StreamMatcher::feed(uint8_t byte, bool enabled) {
  if (enabled && !pattern_.empty() && static_cast<uint8_t>(pattern_[next_]) == byte) {
    if (++next_ < pattern_.size()) return false;
    next_ = 0;
    return true;
  }
  next_ = 0;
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

void AutoDownloadWatch::prepareAutoDownloadStrings(ConfigRecord& record) {
  for (std::size_t k = 0; k < protocolCount; ++k) {
    std::string& stored = record.protocols[k].autoDownloadString;
    stored = prepareAutoDownloadString(stored);
    matchers_[k].setPattern(stored);
  }
}

CompletedSlots<protocolCount> AutoDownloadWatch::feed(uint8_t rxByte, bool online) {
  CompletedSlots<protocolCount> done;
  for (std::size_t k = 0; k < protocolCount; ++k)
    if (matchers_[k].feed(rxByte, online)) done.slots[done.count++] = static_cast<int>(k + 1);
  return done;
}

void ChatWatch::setChatStrings(const std::array<std::string, chatStringCount>& chatStrings) {
  for (std::size_t j = 0; j < chatStringCount; ++j) matchers_[j].setPattern(chatStrings[j]);
}

CompletedSlots<chatStringCount> ChatWatch::feed(uint8_t& rxByte) {
  CompletedSlots<chatStringCount> done;
  for (std::size_t j = 0; j < chatStringCount; ++j) {
    if (!matchers_[j].feed(rxByte)) continue;
    done.slots[done.count++] = static_cast<int>(j + 1);
    rxByte = 255;
  }
  return done;
}

}  // namespace dorv
