/*
 * Checks the bell, silent and recording speakers and the factory that picks one by its setting.
 * Bells are caught in a string through the writer callback, recorded tones in a temporary file. A
 * tone is given as a pitch and a length in ticks, and asking for one must not move the
 * VirtualClock.
 */
#include "platform/host/speaker_kinds.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace dorv {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BellSpeaker, BellToneRingsOtherTonesAreSilentAndNothingWaits) {
  VirtualClock clock;
  std::string terminal;
  BellSpeaker speaker(clock, [&](std::string_view bytes) { terminal += bytes; });
  speaker.tone(1000, 3);
  EXPECT_EQ(terminal, "\a");
  clock.advance(3 * tickMillis);
  speaker.tone(440, 2);
  clock.advance(2 * tickMillis);
  // Even a pitch one away from 1000 stays silent.
  speaker.tone(1001, 1);
  speaker.silence();
  EXPECT_EQ(terminal, "\a");
  EXPECT_EQ(clock.nowMillis(), 5 * tickMillis);  // only the test moved the clock
}

// Each case: the times (in ms) bell tones of 4 ticks are asked for, and how many ring.
TEST(BellSpeaker, BellsFasterThanAToneMergeIntoOne) {
  struct Case {
    std::vector<int64_t> at;
    size_t rings;
  };
  const int64_t tone = 4 * tickMillis;
  // The last case also shows that a merged tone does not lengthen the first. Tones at 0, tone and
  // 2 * tone ring; if the one at 10 had moved the end to tone + 10, the one at tone would be
  // silent.
  const Case cases[] = {
      {{0, 0, 0, 0}, 1},                      // a burst rings once
      {{0, tone - 1}, 1},                     // still sounding
      {{0, tone}, 2},                         // the first has ended
      {{0, 10, tone, tone + 10, 2 * tone}, 3},
  };
  for (const Case& c : cases) {
    VirtualClock clock;
    std::string terminal;
    BellSpeaker speaker(clock, [&](std::string_view bytes) { terminal += bytes; });
    for (int64_t at : c.at) {
      // The times count from the start and advance takes a difference, so they must be listed in
      // rising order.
      clock.advance(at - clock.nowMillis());
      speaker.tone(1000, 4);
    }
    EXPECT_EQ(terminal, std::string(c.rings, '\a')) << c.at.size();
  }
}

TEST(BellSpeaker, SilenceEndsTheToneSoTheNextRings) {
  VirtualClock clock;
  std::string terminal;
  BellSpeaker speaker(clock, [&](std::string_view bytes) { terminal += bytes; });
  speaker.tone(1000, 18);
  // Without this the second tone would fall within the 18 ticks of the first and merge into it.
  speaker.silence();
  speaker.tone(1000, 18);
  EXPECT_EQ(terminal, "\a\a");
}

TEST(SilentSpeaker, TakesNoTime) {
  VirtualClock clock;
  SilentSpeaker speaker(clock);
  for (int i = 0; i < 5000; ++i) speaker.tone(1000, 4);
  // A negative length must not turn the clock back either.
  speaker.tone(500, -4);
  EXPECT_EQ(clock.nowMillis(), 0);
}

class RecordingSpeakerTest : public ::testing::Test {
 protected:
  TempDir temp_;
  // Uses temp_, so it has to be declared after it.
  fs::path path_ = temp_.file("tones");
};

TEST_F(RecordingSpeakerTest, AppendsOneLinePerTone) {
  // The temporary stream closes at the end of the statement, so the line is in the file before the
  // speaker opens it.
  std::ofstream(path_) << "500 1\n";  // an earlier run's line stays
  VirtualClock clock;
  {
    RecordingSpeaker speaker(clock, path_.string());
    ASSERT_TRUE(speaker.good());
    speaker.tone(1000, 4);
    speaker.tone(1000, 4);  // merges into the tone still sounding
    clock.advance(4 * tickMillis);
    speaker.tone(2000, 1);
    // Read while the speaker still exists, so the lines cannot owe their presence to its
    // destructor.
    EXPECT_EQ(readAll(path_), "500 1\n1000 4\n2000 1\n");  // written at once
  }
  EXPECT_EQ(clock.ticks(), 4);
}

TEST_F(RecordingSpeakerTest, UnwritableFileIsNotGood) {
  VirtualClock clock;
  RecordingSpeaker speaker(clock, (path_ / "no" / "such" / "dir").string());
  EXPECT_FALSE(speaker.good());
  speaker.tone(1000, 2);
  EXPECT_EQ(clock.ticks(), 0);
}

TEST_F(RecordingSpeakerTest, FactoryMakesWhatTheSettingNames) {
  VirtualClock clock;
  std::string terminal;
  auto writer = [&](std::string_view bytes) { terminal += bytes; };
  struct Case {
    std::string setting;
    bool rings;
  };
  const Case cases[] = {{"bell", true}, {"audio", true}, {"off", false}, {"record:" + path_.string(), false}};
  for (const Case& c : cases) {
    terminal.clear();
    auto speaker = makeSpeaker(c.setting, clock, writer);
    ASSERT_TRUE(speaker) << c.setting;
    // The clock stands still through the loop, yet "audio" rings right after "bell": a sounding
    // tone belongs to its own speaker.
    speaker->tone(1000, 1);
    EXPECT_EQ(terminal == "\a", c.rings) << c.setting;
  }
  EXPECT_EQ(readAll(path_), "1000 1\n");
  EXPECT_EQ(clock.ticks(), 0);
}

}  // namespace
}  // namespace dorv
