/*
 * Checks the run-length code that packs one half of a screen, its characters or its attributes,
 * into a byte stream. A byte other than FFh stands for itself, while FFh starts a run given by a
 * value and a count. Both directions step through every second byte from a chosen start, 0 for
 * characters and 1 for attributes. The encoder also takes a size limit and gives no result when
 * the stream would exceed it.
 */
#include "terminal/screendb/run_length_code.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace dorv {
namespace {

struct DecodeCase {
  const char* name;
  std::vector<uint8_t> stream;
  std::size_t cells;            // size of the decoded area
  std::vector<uint8_t> expect;  // every cell, '.' where the stream does not reach
};

class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, DecodesIntoEverySecondByte) {
  const auto& c = GetParam();
  // The output is filled with dots beforehand, so cells the stream never reached, and odd bytes
  // written by mistake, show up in the comparisons.
  std::vector<uint8_t> out(c.cells * 2, '.');
  decodeRunLength(c.stream, out, 0);
  std::vector<uint8_t> characters;
  for (std::size_t i = 0; i < out.size(); i += 2) characters.push_back(out[i]);
  EXPECT_EQ(std::string(characters.begin(), characters.end()), std::string(c.expect.begin(), c.expect.end()));
  for (std::size_t i = 1; i < out.size(); i += 2) ASSERT_EQ(out[i], '.') << "odd byte " << i << " touched";
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// In the Run case, A is copied, FFh with a space and 3 writes three blanks, and B follows, leaving
// the sixth cell alone. A literal FFh has to be written as a run of one, which costs three bytes.
// Runs and literals stop at the end of the area, and a mark without both its value and count ends
// decoding.
INSTANTIATE_TEST_SUITE_P(
    RunLength, DecodeCases,
    ::testing::Values(
        DecodeCase{"Literals", bytes("ABC"), 5, bytes("ABC..")},
        DecodeCase{"Run", {'A', 0xFF, ' ', 3, 'B'}, 6, bytes("A   B.")},
        DecodeCase{"LiteralMark", {0xFF, 0xFF, 1, 'x'}, 3, {0xFF, 'x', '.'}},
        DecodeCase{"RunCutAtTheEnd", {'A', 0xFF, 'z', 255}, 4, bytes("Azzz")},
        DecodeCase{"LiteralsCutAtTheEnd", bytes("ABCDEF"), 3, bytes("ABC")},
        DecodeCase{"CountZeroWritesNothing", {0xFF, 'q', 0, 'A'}, 2, bytes("A.")},
        DecodeCase{"MarkWithoutCountEndsTheStream", {'A', 0xFF, 'z'}, 3, bytes("A..")},
        DecodeCase{"LoneMarkEndsTheStream", {'A', 'B', 0xFF}, 3, bytes("AB.")}),
    [](const ::testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

TEST(RunLength, AttributesGoToOddBytes) {
  std::vector<uint8_t> out(6, 0);
  // The run asks for five cells but six bytes hold only three odd positions, and the result counts
  // the cells actually written.
  EXPECT_EQ(decodeRunLength(std::vector<uint8_t>{0xFF, 0x1E, 5}, out, 1), 3u);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0x1E, 0, 0x1E, 0, 0x1E}));
}

TEST(RunLength, EncodeDecodeRoundTrip) {
  // The fixed seed makes each execution use the same screens, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    // Screens made of runs of random length, FFh included.
    std::vector<uint8_t> cells(4000);
    for (std::size_t i = 0; i < cells.size();) {
      // Values lie between FCh and FFh, so the mark is frequent. Every fifth round is nothing but
      // FFh, which gives 2000 equal cells and forces the encoder to split them, as a count holds
      // at most 255.
      auto value = static_cast<uint8_t>(round % 5 == 0 ? 0xFF : random() % 4 + 0xFC);
      std::size_t run = random() % (round % 2 ? 3 : 400) + 1;
      for (; run > 0 && i < cells.size(); --run, i += 1) cells[i] = value;
    }
    for (std::size_t first : {0u, 1u}) {
      auto code = encodeRunLength(cells, first, 100000);
      ASSERT_TRUE(code);
      // 55h is outside the values used, so a skipped cell cannot match by chance.
      std::vector<uint8_t> out(4000, 0x55);
      EXPECT_EQ(decodeRunLength(*code, out, first), 2000u);
      for (std::size_t i = first; i < cells.size(); i += 2) ASSERT_EQ(out[i], cells[i]) << round << " at " << i;
    }
  }
}

TEST(RunLength, BlankScreenIsSmallAndSingleMarksDoNotFit) {
  std::vector<uint8_t> blank(4000, ' ');
  auto code = encodeRunLength(blank, 0, 2000);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->size(), 24u);  // 7 runs of 255 and one of 215, three bytes each

  std::vector<uint8_t> alternating(4000);
  // Half the 2000 characters are lone marks at three bytes each and the other half literals at one
  // byte, 4000 bytes in all and twice the limit.
  for (std::size_t i = 0; i < alternating.size(); i += 2) alternating[i] = (i / 2) % 2 ? 0xFF : 'a';
  EXPECT_FALSE(encodeRunLength(alternating, 0, 2000));
}

}  // namespace
}  // namespace dorv
