/*
 * Converts index records between their 8 bytes and two numbers, and finds a key by halving the
 * range of record numbers, reading one record per step.
 */
#include "terminal/screendb/screen_index.h"

namespace dorv {

ScreenIndexRecord ScreenIndexRecord::parse(std::span<const uint8_t, screenIndexRecordSize> bytes) {
  return {littleEndian32(bytes.subspan(0, 4)), littleEndian32(bytes.subspan(4, 4))};
}

std::array<uint8_t, screenIndexRecordSize> ScreenIndexRecord::bytes() const {
  auto b = [](uint32_t v, int shift) { return static_cast<uint8_t>(v >> shift); };
  return {b(key, 0),    b(key, 8),    b(key, 16),    b(key, 24),
          b(offset, 0), b(offset, 8), b(offset, 16), b(offset, 24)};
}

IndexSearch searchScreenIndex(ByteSource& index, uint32_t key) {
  const uint64_t count = index.size() / screenIndexRecordSize;
  uint64_t lo = 1;
  uint64_t hi = count + 1;
  uint64_t mid = (lo + hi) / 2;
  // With 3 records the count starts at 16 and goes 8, 4, 2, 1, 0, so a missing key costs five
  // reads and a key must turn up by the fourth.
  auto steps = static_cast<uint32_t>(4 * (count + 1));
  IndexSearch search;
  bool equal = false;
  ScreenIndexRecord record;
  do {
    std::array<uint8_t, screenIndexRecordSize> raw{};
    ++search.reads;
    if (!index.readAt((mid - 1) * screenIndexRecordSize, raw)) {
      search.outcome = IndexSearch::Outcome::readFailed;
      return search;
    }
    record = ScreenIndexRecord::parse(raw);
    equal = record.key == key;
    if (record.key < key) {
      lo = mid;
    } else {
      hi = mid;
    }
    // For a missing key mid settles on one record, which is read again until the count runs out.
    if (!equal) mid = (lo + hi) / 2;
    steps /= 2;
  } while (!equal && steps != 0);
  if (steps > 0) {
    search.outcome = IndexSearch::Outcome::found;
    search.offset = record.offset;
  }
  return search;
}

}  // namespace dorv
