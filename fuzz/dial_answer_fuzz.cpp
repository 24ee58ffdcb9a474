// What a modem or a phone file can hand the dialing code: any bytes as the modem's
// answer to a dial, and any 155 bytes as a directory record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "shared/config/config_record.h"
#include "terminal/dialing/dial_entry.h"
#include "terminal/dialing/dial_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const dorv::ConfigRecord config = dorv::ConfigRecord::defaults();
  dorv::DialMatcher matcher(config);
  std::string lastResult;
  for (size_t i = 0; i < size; ++i) matcher.feed(data[i], lastResult);
  if (matcher.connected()) {
    const int index = matcher.connectIndex();
    if (index < 1 || index > 5 || dorv::connectSpeed(index) == 0) std::abort();
  }
  if (lastResult.size() > dorv::matchBufferLength) std::abort();

  for (size_t at = 0; at + dorv::dialEntrySize <= size; at += dorv::dialEntrySize) {
    const auto entry = dorv::DialEntry::decode(std::span<const uint8_t, dorv::dialEntrySize>(data + at, dorv::dialEntrySize));
    if (dorv::DialEntry::decode(entry.encode()) != entry) std::abort();
  }
  return 0;
}
