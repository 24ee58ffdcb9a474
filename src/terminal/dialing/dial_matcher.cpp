/*
 * Adds each received byte to one buffer per configured string and records which string was
 * completed. Within feed all buffers grow first, then those that no longer begin their string are
 * emptied, and only then is completion tested. A match stays recorded until reset.
 */
#include "terminal/dialing/dial_matcher.h"

namespace dorv {
namespace {

void append(std::string& buffer, uint8_t byte) {
  if (buffer.size() < matchBufferLength) buffer.push_back(static_cast<char>(byte));
}

// Empties the buffer unless it is the start of the string.
void keepIfPrefix(std::string& buffer, const std::string& wanted) {
  if (wanted.compare(0, buffer.size(), buffer) != 0 || buffer.size() > wanted.size()) buffer.clear();
}

// An unset string is empty and would equal its own empty buffer after every byte, so it has to be
// excluded.
bool completes(const std::string& buffer, const std::string& wanted) { return !wanted.empty() && buffer == wanted; }

}  // namespace

void DialMatcher::reset() {
  for (auto& b : connect_) b.clear();
  for (auto& b : failure_) b.clear();
  connected_ = false;
  failed_ = false;
  connectIndex_ = 0;
}

void DialMatcher::feed(uint8_t byte, std::string& lastResult) {
  for (auto& b : failure_) append(b, byte);
  for (auto& b : connect_) append(b, byte);
  for (std::size_t i = 0; i < connectStringCount; ++i) keepIfPrefix(connect_[i], config_.connectStrings[i]);
  for (std::size_t j = 0; j < noConnectStringCount; ++j) keepIfPrefix(failure_[j], config_.noConnectStrings[j]);
  for (std::size_t i = 0; i < connectStringCount; ++i) {
    if (!completes(connect_[i], config_.connectStrings[i])) continue;
    lastResult = config_.connectStrings[i];
    connected_ = true;
    // When one configured string begins another, the longer one completes later and replaces the
    // index of the shorter.
    connectIndex_ = static_cast<int>(i) + 1;
  }
  for (std::size_t j = 0; j < noConnectStringCount; ++j) {
    if (!completes(failure_[j], config_.noConnectStrings[j])) continue;
    lastResult = config_.noConnectStrings[j];
    failed_ = true;
  }
}

uint16_t connectSpeed(int connectIndex) {
  static constexpr uint16_t speeds[] = {300, 1200, 2400, 4800, 9600};
  return connectIndex >= 1 && connectIndex <= 5 ? speeds[connectIndex - 1] : 0;
}

}  // namespace dorv
