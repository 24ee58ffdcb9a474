/*
 * Plays tunes into a recording speaker under a virtual clock and checks which tones start, when,
 * and how long reception is held. A tune goes in through play, which starts its first note at once
 * if nothing is playing; after that, notes change only when pump runs, here through at. The tests
 * step the clock to a millisecond before and exactly onto a note's boundary, so an error of one
 * millisecond shows.
 */
#include "terminal/ansi/music_player.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/recording_tones.h"

namespace dorv {
namespace {

using Tones = std::vector<std::pair<int, int>>;

// The player is declared last because it is built from the three members above it. Tests change
// soundsOn afterwards and the player must notice, so it has to read the flag itself and not a
// copy.
struct PlayerTest : ::testing::Test {
  VirtualClock clock;
  RecordingTones speaker;
  bool soundsOn = true;
  MusicPlayer player{speaker, clock, soundsOn};

  static MusicString tune(std::vector<MusicNote> notes, bool background) { return {std::move(notes), background}; }
  // Takes a time since the start of the test, not a delay. The clock is moved by the difference,
  // so the times in a test must rise.
  void at(int64_t millis) {
    clock.sleepMillis(millis - clock.nowMillis());
    player.pump();
  }
};

// C, a pause, C again: the repeated pitch sounds twice.
const std::vector<MusicNote> cPauseC = {{1046, 500, 437}, {0, 250, 0}, {1046, 250, 218}};

TEST_F(PlayerTest, NotesStartAsTheClockReachesThem) {
  player.play(tune(cPauseC, true));
  // The 437 ms that sound become 8 ticks. This tone is there before any pump.
  EXPECT_EQ(speaker.tones, (Tones{{1046, 8}}));
  at(499);
  EXPECT_EQ(speaker.tones.size(), 1u);
  EXPECT_EQ(player.millisToNext(), 1);
  at(500);  // the pause: nothing sounds
  at(749);
  EXPECT_EQ(speaker.tones.size(), 1u);
  at(750);
  EXPECT_EQ(speaker.tones, (Tones{{1046, 8}, {1046, 4}}));
  at(5000);
  EXPECT_EQ(speaker.tones.size(), 2u);
  EXPECT_EQ(player.millisToNext(), -1);
}

TEST_F(PlayerTest, BackgroundMusicHoldsNothingAndForegroundHoldsUntilItsLastNoteEnds) {
  player.play(tune(cPauseC, true));
  EXPECT_FALSE(player.holdsReception());
  at(500);
  at(750);
  at(1000);
  player.play(tune(cPauseC, false));
  EXPECT_TRUE(player.holdsReception());
  at(1500);
  at(1750);
  at(1999);
  // The last note stops sounding at 1750 + 218 = 1968 ms, but the hold covers its whole length, up
  // to 2000.
  EXPECT_TRUE(player.holdsReception());
  EXPECT_EQ(player.millisToNext(), 1);
  at(2000);
  EXPECT_FALSE(player.holdsReception());
  EXPECT_EQ(speaker.tones.size(), 4u);
}

TEST_F(PlayerTest, AForegroundTuneQueuedBehindAnotherHoldsUntilBothHavePlayed) {
  player.play(tune(cPauseC, true));
  player.play(tune({{440, 100, 87}}, false));
  at(500);
  at(750);
  at(999);
  EXPECT_TRUE(player.holdsReception());
  at(1000);
  EXPECT_EQ(speaker.tones.back(), (std::pair<int, int>{440, 2}));
  at(1100);
  EXPECT_FALSE(player.holdsReception());
}

TEST_F(PlayerTest, WithSoundsOffATunePlaysNothingAndHoldsNothing) {
  soundsOn = false;
  player.play(tune(cPauseC, false));
  EXPECT_FALSE(player.holdsReception());
  EXPECT_TRUE(speaker.tones.empty());
  soundsOn = true;
  player.play(tune(cPauseC, false));
  soundsOn = false;  // turned off while it plays: the rest is dropped
  at(750);
  EXPECT_EQ(speaker.tones.size(), 1u);
  EXPECT_FALSE(player.holdsReception());
}

TEST_F(PlayerTest, ALateLoopGoesOnAtTheTempoInsteadOfCatchingUp) {
  player.play(tune({{440, 100, 87}, {494, 100, 87}, {523, 100, 87}}, true));
  at(1000);  // the loop was busy for a second
  // The first note was over at 100 ms, but the second starts only now, at 1000, and keeps its full
  // 100 ms; the third therefore waits until 1100.
  EXPECT_EQ(speaker.tones, (Tones{{440, 2}, {494, 2}}));
  at(1099);
  EXPECT_EQ(speaker.tones.size(), 2u);
  at(1100);
  EXPECT_EQ(speaker.tones.size(), 3u);
}

TEST_F(PlayerTest, TicksAreTheNearestAndNeverNone) {
  // The step from 82 to 83 ms puts one and a half ticks between them, so a tick is about 55 ms. A
  // length of 1 ms would round to none and is raised to one tick.
  const std::pair<int, int> cases[] = {{1, 1}, {27, 1}, {82, 1}, {83, 2}, {437, 8}, {1640, 30}};
  for (auto [millis, ticks] : cases) EXPECT_EQ(MusicPlayer::ticksOf(millis), ticks) << millis;
}

TEST_F(PlayerTest, WaitingNotesHaveABound) {
  std::vector<MusicNote> many(MusicPlayer::maxWaiting + 10, MusicNote{440, 10, 10});
  player.play(tune(many, true));
  at(1'000'000);
  // Each step goes to the moment the next note is due, so no tone is missed. The count of 20000
  // ends the loop if the player never runs dry.
  for (int i = 0; i < 20000 && player.millisToNext() >= 0; ++i) at(clock.nowMillis() + player.millisToNext());
  EXPECT_EQ(speaker.tones.size(), MusicPlayer::maxWaiting);
}

TEST_F(PlayerTest, AForegroundTuneHoldsTheBytesForFiveMinutesAtMost) {
  // 4000 whole notes at tempo 32 would last eight hours.
  std::vector<MusicNote> endless(4000, MusicNote{262, 7500, 6562});
  player.play(tune(endless, false));
  for (int64_t t = 7500; t < MusicPlayer::maxWaitingMillis; t += 7500) at(t);
  at(MusicPlayer::maxWaitingMillis - 1);
  EXPECT_TRUE(player.holdsReception());
  at(MusicPlayer::maxWaitingMillis);
  EXPECT_FALSE(player.holdsReception());
  // With a limit of five minutes this is 300000 / 7500 = 40: one note at the start and 39 in the
  // loop. None starts at the limit itself.
  EXPECT_EQ(speaker.tones.size(), static_cast<std::size_t>(MusicPlayer::maxWaitingMillis / 7500));
}

TEST_F(PlayerTest, StopDropsTheTuneAndItsHold) {
  player.play(tune(cPauseC, false));
  player.stop();
  EXPECT_FALSE(player.holdsReception());
  EXPECT_EQ(player.millisToNext(), -1);
  at(2000);
  EXPECT_EQ(speaker.tones.size(), 1u);
}

}  // namespace
}  // namespace dorv
