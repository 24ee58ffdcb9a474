#include "terminal/screendb/fast_menu_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/screendb/fast_menu_code.h"

namespace dorv {
namespace {

const std::string exampleCode = "\x81\x08\x82\x08\x83\x08\x84\x08\x85\x08\x20\x08";

std::string codeFor(uint32_t key) {
  auto c = FastMenuCode::forKey(key);
  return std::string(c.bytes.begin(), c.bytes.end());
}

std::vector<uint32_t> feedAll(FastMenuDetector& detector, const std::string& bytes) {
  std::vector<uint32_t> keys;
  for (char c : bytes) {
    if (auto key = detector.feed(static_cast<uint8_t>(c))) keys.push_back(*key);
  }
  return keys;
}

TEST(FastMenuCode, KeysFromTheBytesOfACode) {
  EXPECT_EQ(FastMenuCode::keyOf(0x81, 0x82, 0x83, 0x84, 0x85), 0x02081845u);
  EXPECT_EQ(FastMenuCode::keyOf(0xFF, 0xFF, 0xFF, 0xFF, 0xFF), 0xFFFFFFFFu);
  // Bits 6-4 of H5 carry nothing.
  EXPECT_EQ(FastMenuCode::keyOf(0x80, 0x80, 0x80, 0x80, 0xF3), 0x3u);
}

TEST(FastMenuCode, CodeForAKeyIsWhatTheDetectorReadsBack) {
  EXPECT_EQ(codeFor(0x02081845), exampleCode);
  for (uint32_t key : {0u, 1u, 0x02081845u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    FastMenuDetector detector;
    EXPECT_EQ(feedAll(detector, codeFor(key)), std::vector<uint32_t>{key}) << std::hex << key;
  }
}

struct DetectorCase {
  const char* name;
  std::string input;
  std::vector<uint32_t> keys;
};

class DetectorCases : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(DetectorCases, FindsTheKeys) {
  FastMenuDetector detector;
  EXPECT_EQ(feedAll(detector, GetParam().input), GetParam().keys);
}

// A high byte and a backspace right before a code put the detector two positions
// ahead: the code's H5 lands where the blank belongs.
const std::string outOfStep = std::string("\xC1\x08", 2) + exampleCode;
// A blank inside a code: on a fresh buffer it is taken as a character; after an
// earlier code the backspace left at the next position makes the detector step back,
// so the blank and its backspace are passed over.
const std::string blankInside = std::string("\x81\x08\x20\x08\x82\x08\x83\x08\x84\x08\x85\x08\x20\x08", 14);

INSTANTIATE_TEST_SUITE_P(
    Detector, DetectorCases,
    ::testing::Values(
        DetectorCase{"ExampleCode", exampleCode, {0x02081845}},
        DetectorCase{"AfterText", "Welcome to the board\r\n  Main menu  " + exampleCode, {0x02081845}},
        DetectorCase{"AfterSpaces", "     " + exampleCode + "more text", {0x02081845}},
        DetectorCase{"TwoInARow", codeFor(0xFFFFFFFF) + exampleCode, {0xFFFFFFFF, 0x02081845}},
        DetectorCase{"TextBetween", exampleCode + "\r\n" + codeFor(0x12345678), {0x02081845, 0x12345678}},
        DetectorCase{"TwoPositionsOutOfStep", outOfStep, {}},
        DetectorCase{"OutOfStepThenInStep", outOfStep + exampleCode, {0x02081845}},
        DetectorCase{"BlankInsideOnFreshBuffer", blankInside, {}},
        DetectorCase{"BlankInsideAfterACode", exampleCode + blankInside, {0x02081845, 0x02081845}},
        DetectorCase{"CutShort", exampleCode.substr(0, 7) + "x" + exampleCode, {0x02081845}},
        DetectorCase{"MissingLastBackspace", exampleCode.substr(0, 11) + "A", {}},
        DetectorCase{"NoBlankBeforeLastBackspace",
                     std::string("\x81\x08\x82\x08\x83\x08\x84\x08\x85\x08\x86\x08", 12), {}}),
    [](const ::testing::TestParamInfo<DetectorCase>& p) { return std::string(p.param.name); });

TEST(FastMenuDetector, OrdinaryTextKeepsItAtTheStart) {
  FastMenuDetector detector;
  feedAll(detector, "Hello, world\r\n");
  EXPECT_EQ(detector.position(), 1);
  feedAll(detector, "\x81\x08\x82");
  EXPECT_EQ(detector.position(), 4);
}

}  // namespace
}  // namespace dorv
