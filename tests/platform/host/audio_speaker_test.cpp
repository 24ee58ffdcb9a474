#include "platform/host/audio_speaker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/host/speaker_kinds.h"

namespace dorv {
namespace {

// Waits for a condition the code under test brings about on its own thread, bounded.
bool waitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

TEST(ToneQueue, TunesPlayInOrderWhileARepeatedToneMergesAndAFloodIsBounded) {
  // One call on the queue with the answer it must give. For add, hz and millis are the arguments;
  // for next, they are the tone that must come out; the other steps ignore them.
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
  // A tone merges only with the newest one taken: 1500, 2000, 1500 keeps all three, 3 x 110 = 330
  // ms. Pending time includes the tone that sounds, so in the third case 110 ms remain although
  // next has taken the only tone. In the flood case 2000 + 900 = 2900 ms fit, and the 200 ms that
  // would make 3100 are refused whole.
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
          // A step with queued false expects no tone at all, as after the refused tone of zero
          // length.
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
  // A fallback is a usable speaker too, so a pointer that is not null does not tell the kinds
  // apart; the cast does.
  EXPECT_EQ(dynamic_cast<AudioSpeaker*>(speaker.get()), nullptr);
  EXPECT_TRUE(problem.starts_with("SPEAKER = audio: cannot open sound device")) << problem;
  EXPECT_TRUE(problem.ends_with("; the bell sounds instead")) << problem;
  // The bell rings even for a length of zero, which the tone queue would refuse, and its one byte
  // goes out through the callback given to makeSpeaker.
  speaker->tone(bellToneHz, 0);
  EXPECT_EQ(written, "\a");
}

// The sound system's file device writes the samples into a pipe the test reads: a
// device that takes nothing more until the test reads, as a card's buffer stays full
// until it has played.
class PipeDevice {
 public:
  PipeDevice() {
    path_ = std::filesystem::temp_directory_path() / ("dorv_audio_" + std::to_string(::getpid()));
    std::filesystem::remove(path_);
    if (::mkfifo(path_.c_str(), 0600) != 0) return;
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ >= 0) ::fcntl(reader_, F_SETPIPE_SZ, 4096);  // the pipe's smallest
  }
  ~PipeDevice() {
    if (reader_ >= 0) ::close(reader_);
    std::filesystem::remove(path_);
  }
  bool ok() const { return reader_ >= 0; }
  std::string name() const { return "file:FILE=" + path_.string() + ",FORMAT=raw"; }
  // Bytes are waiting: the player has begun to write.
  bool written() const {
    pollfd p{reader_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  // Reads until the device is closed.
  void drain() const {
    char buffer[4096];
    for (;;) {
      pollfd p{reader_, POLLIN, 0};
      ::poll(&p, 1, 100);
      const ssize_t n = ::read(reader_, buffer, sizeof buffer);
      if (n == 0) return;
      if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    }
  }

 private:
  std::filesystem::path path_;
  int reader_ = -1;
};

TEST(AudioSpeaker, TonesReturnAtOnceAndClosingCutsThemShort) {
  PipeDevice device;
  ASSERT_TRUE(device.ok());
  std::string reason;
  auto speaker = AudioSpeaker::open(device.name(), reason);
  if (!speaker) GTEST_SKIP() << reason;
  constexpr int toneMillis = 18 * toneTickMillis;
  // A second each, played behind the caller's back: the calls return though the
  // device takes nothing more until the test reads.
  speaker->tone(1500, 18);
  speaker->tone(2000, 18);
  speaker->tone(1000, 18);
  speaker->tone(1000, 18);  // merges into the one before
  speaker->silence();  // the end of the tune
  ASSERT_TRUE(waitFor([&] { return device.written(); })) << "the first tone never reached the device";
  EXPECT_EQ(speaker->pendingMillis(), 3 * toneMillis) << "the first sounds, the others wait";

  // The player ends with what was asked cut short: once close has dropped what waits,
  // the device takes what it is given again.
  std::thread closer([&] { speaker->close(); });
  ASSERT_TRUE(waitFor([&] { return speaker->pendingMillis() == 0; }));
  device.drain();
  closer.join();
  EXPECT_LT(speaker->framesWritten(), uint64_t{AudioSpeaker::sampleRate} * toneMillis / 1000)
      << "not even the first tone played out";
  speaker.reset();
}

}  // namespace
}  // namespace dorv
