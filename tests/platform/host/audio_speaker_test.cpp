#include "platform/host/audio_speaker.h"

#include <gtest/gtest.h>

#include "platform/host/speaker_kinds.h"

namespace dorv {
namespace {

TEST(ToneQueue, TunesPlayInOrderWhileARepeatedToneMergesAndAFloodIsBounded) {
  struct Step {
    enum { add, next, ended, endMerging, clear } what;
    int hz = 0;
    int millis = 0;
    bool queued = false;  // for add: taken; for next: a tone came
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int pendingAfter;
  };
  const Case cases[] = {
      {"a tune's alternating notes all wait their turn",
       {{Step::add, 1500, 110, true}, {Step::add, 2000, 110, true}, {Step::add, 1500, 110, true}}, 330},
      {"a bell asked while a bell waits merges into it",
       {{Step::add, 1000, 110, true}, {Step::add, 1000, 110, false}, {Step::add, 1000, 110, false}}, 110},
      {"a bell asked while a bell sounds merges into it",
       {{Step::add, 1000, 110, true}, {Step::next, 1000, 110, true}, {Step::add, 1000, 110, false}}, 110},
      {"once the bell has ended the next one rings",
       {{Step::add, 1000, 110, true}, {Step::next, 1000, 110, true}, {Step::ended}, {Step::add, 1000, 110, true}}, 110},
      {"sound beyond the bound is dropped",
       {{Step::add, 400, 2000, true}, {Step::add, 500, 900, true}, {Step::add, 600, 200, false}}, 2900},
      {"a tone of no length is nothing", {{Step::add, 440, 0, false}, {Step::next, 0, 0, false}}, 0},
      {"after a tune's end the same tone starts a sound of its own",
       {{Step::add, 2000, 110, true}, {Step::endMerging}, {Step::add, 2000, 110, true}}, 220},
      {"closing forgets what waits and sounds",
       {{Step::add, 440, 500, true}, {Step::next, 440, 500, true}, {Step::add, 880, 500, true}, {Step::clear},
        {Step::add, 440, 100, true}}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToneQueue queue;
    for (const Step& step : c.steps) {
      switch (step.what) {
        case Step::add: EXPECT_EQ(queue.add(step.hz, step.millis), step.queued) << step.hz; break;
        case Step::next: {
          const auto tone = queue.next();
          ASSERT_EQ(tone.has_value(), step.queued);
          if (tone) {
            EXPECT_EQ(tone->hz, step.hz);
            EXPECT_EQ(tone->millis, step.millis);
          }
          break;
        }
        case Step::ended: queue.soundingEnded(); break;
        case Step::endMerging: queue.endMerging(); break;
        case Step::clear: queue.clear(); break;
      }
    }
    EXPECT_EQ(queue.pendingMillis(), c.pendingAfter);
  }
}

TEST(AudioSpeaker, ADeviceThatDoesNotExistIsRefusedWithTheReason) {
  std::string reason;
  EXPECT_EQ(AudioSpeaker::open("dorv_no_such_device", reason), nullptr);
  EXPECT_NE(reason.find("cannot open sound device \"dorv_no_such_device\""), std::string::npos) << reason;
}

TEST(AudioSpeaker, AudioThatCannotOpenFallsBackToTheBellAndSaysWhy) {
  SystemClock clock;
  std::string written;
  std::string problem;
  auto speaker = makeSpeaker("audio", clock, [&](std::string_view bytes) { written += bytes; },
                             "dorv_no_such_device", &problem);
  ASSERT_NE(speaker, nullptr);
  EXPECT_EQ(dynamic_cast<AudioSpeaker*>(speaker.get()), nullptr);
  EXPECT_TRUE(problem.starts_with("SPEAKER = audio: cannot open sound device")) << problem;
  EXPECT_TRUE(problem.ends_with("; the bell sounds instead")) << problem;
  speaker->tone(bellToneHz, 0);
  EXPECT_EQ(written, "\a");
}

// The sound system's null device takes samples like a card and plays them nowhere.
TEST(AudioSpeaker, TonesReturnAtOnceAndClosingCutsThemShort) {
  std::string reason;
  auto speaker = AudioSpeaker::open("null", reason);
  if (!speaker) GTEST_SKIP() << reason;
  constexpr int toneMillis = 18 * toneTickMillis;
  speaker->tone(1500, 18);  // a second each, played behind the caller's back
  speaker->tone(2000, 18);
  speaker->tone(1000, 18);
  speaker->tone(1000, 18);  // merges into the one before
  // Had a tone waited for its sound, the first would have played out by now.
  EXPECT_EQ(speaker->pendingMillis(), 3 * toneMillis);
  speaker->silence();  // the end of the tune
  speaker->close();  // the player ends with what was asked cut short
  EXPECT_LT(speaker->framesWritten(), uint64_t{AudioSpeaker::sampleRate} * toneMillis / 1000)
      << "not even the first tone played out";
  EXPECT_EQ(speaker->pendingMillis(), 0);
  speaker.reset();
}

}  // namespace
}  // namespace dorv
