// The index file of a screen database: 8-byte records of key and data-file offset,
// both unsigned 32-bit little-endian, sorted by key, with no header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "terminal/screendb/byte_source.h"

namespace dorv {

inline constexpr std::size_t screenIndexRecordSize = 8;

struct ScreenIndexRecord {
  uint32_t key = 0;
  uint32_t offset = 0;

  static ScreenIndexRecord parse(std::span<const uint8_t, screenIndexRecordSize> bytes);
  std::array<uint8_t, screenIndexRecordSize> bytes() const;
};

struct IndexSearch {
  enum class Outcome { found, notFound, readFailed };
  Outcome outcome = Outcome::notFound;
  uint32_t offset = 0;  // of the screen's data record, when found
  uint32_t reads = 0;   // index records read
};

// The terminal's bounded binary search: records are counted from 1, lo = 1,
// hi = N + 1, and a 32-bit step count of 4 (N + 1) is halved on every read; the
// search ends on an equal key or when the count reaches 0. A key found on the read
// that used up the count is not shown. An empty index is a read failure, as the
// first read finds no record. A short last record is not counted.
IndexSearch searchScreenIndex(ByteSource& index, uint32_t key);

}  // namespace dorv
