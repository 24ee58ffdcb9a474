/*
 * Checks the search through an index of eight-byte records, each a key and an offset into the data
 * file. The search probes positions with a byte count that starts at a power of two and is halved
 * until it reaches 0, which bounds the number of reads even when the index is out of order. Each
 * result carries an outcome, the offset and the reads used, and the tests hold all three to
 * account. An index without one whole record is a read failure, not a missing key.
 */
#include "terminal/screendb/screen_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dorv {
namespace {

std::vector<uint8_t> indexOf(const std::vector<uint32_t>& keys) {
  std::vector<uint8_t> bytes;
  for (uint32_t key : keys) {
    // The offset is derived from the key, so a search that stops at the wrong record gives an
    // offset that does not match. Keys are written in the order given, with no sorting.
    auto r = ScreenIndexRecord{key, key ^ 0x5A5A5A5A}.bytes();
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return bytes;
}

IndexSearch search(const std::vector<uint8_t>& index, uint32_t key) {
  MemoryBytes source(index);
  return searchScreenIndex(source, key);
}

TEST(ScreenIndex, RecordFieldsAreLittleEndianAtTheirOffsets) {
  const std::vector<uint8_t> raw{0x45, 0x18, 0x08, 0x02, 0x10, 0x20, 0x30, 0x40};
  auto r = ScreenIndexRecord::parse(std::span<const uint8_t, 8>(raw.data(), 8));
  EXPECT_EQ(r.key, 0x02081845u);
  EXPECT_EQ(r.offset, 0x40302010u);
  auto back = r.bytes();
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), raw);
}

TEST(ScreenIndex, OneRecordIsFoundOnTheFirstRead) {
  auto index = indexOf({1000});
  auto found = search(index, 1000);
  EXPECT_EQ(found.outcome, IndexSearch::Outcome::found);
  EXPECT_EQ(found.offset, 1000u ^ 0x5A5A5A5A);
  EXPECT_EQ(found.reads, 1u);
  // Keys either side are given up when the count of 8 has been halved to 0.
  for (uint32_t key : {999u, 1001u, 0u, 0xFFFFFFFFu}) {
    auto missing = search(index, key);
    EXPECT_EQ(missing.outcome, IndexSearch::Outcome::notFound) << key;
    // The count goes 8, 4, 2, 1, with one read at each before it becomes 0.
    EXPECT_EQ(missing.reads, 4u) << key;
  }
}

TEST(ScreenIndex, EveryKeyIsFoundAndGapsAreNot) {
  for (std::size_t n : {2u, 3u, 7u, 8u, 100u, 1000u}) {
    std::vector<uint32_t> keys;
    // Keys run 5, 15, 25 and so on, so key + 1 always falls in a gap, while 0 and FFFFFFFFh lie
    // outside the range.
    for (std::size_t i = 0; i < n; ++i) keys.push_back(static_cast<uint32_t>(i * 10 + 5));
    auto index = indexOf(keys);
    // One read for each halving. With 100 records the index has 800 bytes, the count starts at 512
    // and there are ten reads at most; log2 of 100 cut to 6, plus 4, gives the same.
    const auto readLimit = static_cast<uint32_t>(std::log2(static_cast<double>(n))) + 4;
    for (uint32_t key : keys) {
      auto found = search(index, key);
      ASSERT_EQ(found.outcome, IndexSearch::Outcome::found) << n << " " << key;
      EXPECT_EQ(found.offset, key ^ 0x5A5A5A5A);
      EXPECT_LE(found.reads, readLimit);
      EXPECT_EQ(search(index, key + 1).outcome, IndexSearch::Outcome::notFound) << n << " " << key + 1;
    }
    EXPECT_EQ(search(index, 0).outcome, IndexSearch::Outcome::notFound);
    EXPECT_EQ(search(index, 0xFFFFFFFF).outcome, IndexSearch::Outcome::notFound);
  }
}

TEST(ScreenIndex, KeysCompareUnsigned) {
  auto index = indexOf({0x00000001, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF});
  // A signed comparison would place the last two keys below 1 and send the search the wrong way.
  for (uint32_t key : {0x00000001u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(search(index, key).outcome, IndexSearch::Outcome::found) << std::hex << key;
  }
}

TEST(ScreenIndex, EmptyIndexIsAReadFailureAndAShortLastRecordIsIgnored) {
  EXPECT_EQ(search({}, 5).outcome, IndexSearch::Outcome::readFailed);
  EXPECT_EQ(search({1, 2, 3}, 5).outcome, IndexSearch::Outcome::readFailed);
  auto index = indexOf({5, 9});
  // Seven bytes, one short of a record. Its key is complete, so it would be found if the tail were
  // not left out.
  index.insert(index.end(), {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
  EXPECT_EQ(search(index, 9).outcome, IndexSearch::Outcome::found);
  EXPECT_EQ(search(index, 0xFFFFFFFF).outcome, IndexSearch::Outcome::notFound);
}

TEST(ScreenIndex, UnsortedIndexEndsWithinTheStepCount) {
  auto index = indexOf({90, 10, 80, 20, 70, 30, 60});
  for (uint32_t key = 0; key < 100; ++key) {
    auto result = search(index, key);
    // Some keys may be missed in such an index; what counts is that the search ends without a
    // failure. Seven records are 56 bytes, so the count starts at 32 and allows six reads.
    EXPECT_NE(result.outcome, IndexSearch::Outcome::readFailed);
    EXPECT_LE(result.reads, 6u);  // 32 halved to 0
  }
}

}  // namespace
}  // namespace dorv
