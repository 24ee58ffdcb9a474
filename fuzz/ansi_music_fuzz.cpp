// Received bytes of any kind through the screen writer, with every tune it reads played
// on a virtual clock. The first byte picks how far the clock moves between bytes. Every
// note must be one the language can make (a frequency of its seven octaves or a pause, a
// length between a dotted sixty-fourth at tempo 255 and a dotted whole at tempo 32,
// never sounding longer than it lasts); the player's queue keeps its bound, and once the
// clock has run past every note nothing holds the received bytes any more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/pc/clock.h"
#include "platform/pc/speaker.h"
#include "terminal/ansi/music_player.h"
#include "terminal/ansi/screen_writer.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

class CheckedSpeaker final : public dorv::Speaker {
 public:
  void tone(int hz, int ticks) override { check(hz >= 65 && hz <= 7902 && ticks >= 1 && ticks <= 205); }
  void silence() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace dorv;
  const int step = data[0];
  Screen screen;
  Console console{screen};
  console.window(1, 1, 80, 24);
  ScreenWriter writer{console};
  VirtualClock clock;
  CheckedSpeaker speaker;
  const bool soundsOn = true;
  MusicPlayer player{speaker, clock, soundsOn};
  for (std::size_t i = 1; i < size; ++i) {
    const WriteOutcome written = writer.writeReceived(data[i]);
    if (written.musicEnded) {
      check(!written.charShown);
      for (const MusicNote& note : writer.music().notes) {
        check(note.hz == 0 || (note.hz >= 65 && note.hz <= 7902));
        check(note.millis >= 4 && note.millis <= 11250);
        check(note.soundMillis >= 0 && note.soundMillis <= note.millis);
        check(note.hz != 0 || note.soundMillis == 0);
      }
      player.play(writer.music());
    }
    clock.sleepMillis(step);
    player.pump();
    check(console.whereX() >= 1 && console.whereX() <= console.windowWidth());
    check(console.whereY() >= 1 && console.whereY() <= console.windowHeight());
  }
  // Every note still waiting lasts at most 11.25 s.
  for (std::size_t n = 0; n <= MusicPlayer::maxWaiting && player.millisToNext() >= 0; ++n) {
    clock.sleepMillis(player.millisToNext() + 1);
    player.pump();
  }
  check(player.millisToNext() < 0 && !player.holdsReception());
  return 0;
}
