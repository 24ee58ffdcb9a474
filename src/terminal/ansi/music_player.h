// Plays the tunes of ANSI music through the speaker as the clock passes, one note at a
// time, so that a tune never holds the loop: the loop calls pump every turn and wakes
// for the next note. Background tunes play while received bytes go on being shown; a
// foreground tune holds the received bytes back until it has played (the keys still
// work meanwhile). With sounds off a tune plays nothing and holds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <deque>

#include "platform/pc/clock.h"
#include "platform/pc/speaker.h"
#include "terminal/ansi/ansi_music.h"

namespace dorv {

class MusicPlayer {
 public:
  // Notes beyond this many, or beyond this much music, waiting are dropped, so a flood
  // of music cannot pile up nor a foreground tune hold the received bytes for long.
  static constexpr std::size_t maxWaiting = 4096;
  static constexpr int64_t maxWaitingMillis = 5 * 60 * 1000;

  MusicPlayer(Speaker& speaker, const Clock& clock, const bool& soundsOn)
      : speaker_(speaker), clock_(clock), soundsOn_(soundsOn) {}

  // Queues a tune behind what still plays.
  void play(const MusicString& music);
  // Starts every note whose time has come.
  void pump() {
    if (!notes_.empty() || holdUntil_ != 0) [[unlikely]]
      startDueNotes();
  }
  // True while a foreground tune is still playing: received bytes wait. Cheap while no
  // foreground tune plays, as it is asked before every received byte.
  bool holdsReception() const { return holdUntil_ != 0 && holdUntil_ > clock_.nowMillis(); }
  // Milliseconds until pump has something to do (or the hold ends); -1 for nothing.
  int64_t millisToNext() const;
  // Drops every note still to come and ends a foreground hold.
  void stop();

  // The note's length in 55 ms ticks as the speaker takes it: the nearest, at least one.
  static int ticksOf(int millis) { return static_cast<int>(std::max<int64_t>(1, (millis + tickMillis / 2) / tickMillis)); }

 private:
  void startDueNotes();

  Speaker& speaker_;
  const Clock& clock_;
  const bool& soundsOn_;
  std::deque<MusicNote> notes_;
  int64_t nextAt_ = 0;     // when the next note starts
  int64_t holdUntil_ = 0;  // when the last foreground note ends; 0 when none plays
};

}  // namespace dorv
