#include "platform/host/speaker_kinds.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace dorv {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BellSpeaker, BellToneRingsOtherTonesAreSilent) {
  VirtualClock clock;
  std::string terminal;
  BellSpeaker speaker(clock, [&](std::string_view bytes) { terminal += bytes; });
  speaker.tone(1000, 3);
  EXPECT_EQ(terminal, "\a");
  EXPECT_EQ(clock.ticks(), 3);
  speaker.tone(440, 2);
  speaker.tone(1001, 1);
  speaker.silence();
  EXPECT_EQ(terminal, "\a");
  EXPECT_EQ(clock.ticks(), 6);
}

TEST(BellSpeaker, WaitBringsTheDisplayUpToDate) {
  VirtualClock clock;
  struct CountedRefreshes final : DisplayRefresh {
    int forced = 0;
    void refreshDisplay(bool force) override { forced += force ? 1 : 0; }
  } display;
  const int& refreshes = display.forced;
  BellSpeaker speaker(clock, [](std::string_view) {}, display);
  speaker.tone(1000, 1);
  EXPECT_EQ(refreshes, 1);
  speaker.tone(1000, 0);  // no time, no wait
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(clock.nowMillis(), tickMillis);
}

TEST(SilentSpeaker, TakesTheTimeWithoutSound) {
  VirtualClock clock;
  SilentSpeaker speaker(clock);
  speaker.tone(1000, 18);
  speaker.tone(500, -4);  // a negative length takes no time
  EXPECT_EQ(clock.nowMillis(), 18 * tickMillis);
}

class RecordingSpeakerTest : public ::testing::Test {
 protected:
  TempDir temp_;
  fs::path path_ = temp_.file("tones");
};

TEST_F(RecordingSpeakerTest, AppendsOneLinePerTone) {
  std::ofstream(path_) << "500 1\n";  // an earlier run's line stays
  VirtualClock clock;
  {
    RecordingSpeaker speaker(clock, path_.string());
    ASSERT_TRUE(speaker.good());
    speaker.tone(1000, 4);
    speaker.silence();
    speaker.tone(2000, 1);
    EXPECT_EQ(readAll(path_), "500 1\n1000 4\n2000 1\n");  // written at once
  }
  EXPECT_EQ(clock.ticks(), 5);
}

TEST_F(RecordingSpeakerTest, UnwritableFileIsNotGoodAndStillWaits) {
  VirtualClock clock;
  RecordingSpeaker speaker(clock, (path_ / "no" / "such" / "dir").string());
  EXPECT_FALSE(speaker.good());
  speaker.tone(1000, 2);
  EXPECT_EQ(clock.ticks(), 2);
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
    speaker->tone(1000, 1);
    EXPECT_EQ(terminal == "\a", c.rings) << c.setting;
  }
  EXPECT_EQ(readAll(path_), "1000 1\n");
  EXPECT_EQ(clock.ticks(), 4);
}

}  // namespace
}  // namespace dorv
