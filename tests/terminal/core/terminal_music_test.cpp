// ANSI music in the whole terminal on its virtual clock: a foreground tune holds the
// received bytes after it until it has played while keys still go out; a background
// tune lets them through at once; with sounds off nothing plays and nothing waits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "terminal_rig.h"

namespace dorv::test {
namespace {

using Tones = std::vector<std::pair<int, int>>;

// Two quarter notes at tempo 120: a second in all, 437 ms (8 ticks) of each sounding.
constexpr const char* twoCs = "T120L4CC\x0e";

// Turns until the condition holds or the virtual clock passes limitMillis.
template <class Condition>
void turnUntil(TerminalRig& rig, Condition done, int64_t limitMillis = 10000) {
  for (int i = 0; i < 100000 && !done() && rig.clock.nowMillis() < limitMillis; ++i) rig.terminal->turn();
}

TEST(TerminalMusic, AForegroundTuneHoldsTheBytesAfterItButNotTheKeys) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  const int64_t start = rig.clock.nowMillis();
  rig.line.deliver(std::string("\x1b[|MF") + twoCs + "AFTER");
  turnUntil(rig, [&] { return !rig.speaker.tones.empty(); });
  ASSERT_EQ(rig.speaker.tones, (Tones{{1046, 8}}));
  rig.keys.pushText("k");
  turnUntil(rig, [&] { return rig.line.sent().find('k') != std::string::npos; });
  EXPECT_NE(rig.line.sent().find('k'), std::string::npos) << "the key waits for nothing";
  EXPECT_EQ(rig.row(1).find("AFTER"), std::string::npos) << "shown while the tune plays";
  turnUntil(rig, [&] { return rig.row(1).find("AFTER") != std::string::npos; });
  EXPECT_EQ(rig.row(1).substr(0, 5), "AFTER");
  EXPECT_GE(rig.clock.nowMillis() - start, 1000);
  EXPECT_EQ(rig.speaker.tones, (Tones{{1046, 8}, {1046, 8}}));
}

TEST(TerminalMusic, ABackgroundTuneLetsTheBytesThroughAndPlaysOnAsTheClockPasses) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  const int64_t start = rig.clock.nowMillis();
  rig.line.deliver(std::string("\x1b[|MB") + twoCs + "AFTER");
  turnUntil(rig, [&] { return rig.row(1).find("AFTER") != std::string::npos; });
  EXPECT_EQ(rig.row(1).substr(0, 5), "AFTER");
  EXPECT_LT(rig.clock.nowMillis() - start, 500);
  EXPECT_EQ(rig.speaker.tones, (Tones{{1046, 8}}));
  turnUntil(rig, [&] { return rig.speaker.tones.size() == 2; });
  EXPECT_EQ(rig.speaker.tones, (Tones{{1046, 8}, {1046, 8}}));
  EXPECT_GE(rig.clock.nowMillis() - start, 500);
}

TEST(TerminalMusic, WithSoundsOffNothingPlaysAndNothingWaits) {
  TerminalRig rig;
  rig.config.soundsOn = false;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  const int64_t start = rig.clock.nowMillis();
  rig.line.deliver(std::string("\x1b[|MF") + twoCs + "AFTER");
  rig.settle();
  EXPECT_EQ(rig.row(1).substr(0, 5), "AFTER");
  EXPECT_LT(rig.clock.nowMillis() - start, 500);
  EXPECT_TRUE(rig.speaker.tones.empty());
}

TEST(TerminalMusic, TheCallsEndStopsItsTuneAndLetsTheBytesThrough) {
  TerminalRig rig;
  rig.line.setCarrier(true);
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  ASSERT_TRUE(rig.terminal->call().online);
  rig.line.deliver("\x1b[|MFT32L1CCCC\x0e" "AFTER");  // 30 s of music in the foreground
  turnUntil(rig, [&] { return !rig.speaker.tones.empty(); });
  rig.line.setCarrier(false);
  turnUntil(rig, [&] { return rig.row(1).find("AFTER") != std::string::npos; });
  EXPECT_EQ(rig.row(1).substr(0, 5), "AFTER");
  EXPECT_FALSE(rig.terminal->call().online);
  EXPECT_LT(rig.clock.nowMillis(), 7500);
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
}

}  // namespace
}  // namespace dorv::test
