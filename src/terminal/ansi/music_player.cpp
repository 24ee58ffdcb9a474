#include "terminal/ansi/music_player.h"

#include <algorithm>

namespace dorv {

void MusicPlayer::play(const MusicString& music) {
  if (!soundsOn_ || music.notes.empty()) return;
  const int64_t now = clock_.nowMillis();
  if (notes_.empty()) nextAt_ = std::max(nextAt_, now);
  int64_t end = nextAt_;
  for (const MusicNote& note : notes_) end += note.millis;
  for (const MusicNote& note : music.notes) {
    if (notes_.size() >= maxWaiting || end - nextAt_ + note.millis > maxWaitingMillis) break;
    notes_.push_back(note);
    end += note.millis;
  }
  if (!music.background) holdUntil_ = std::max(holdUntil_, end);
  startDueNotes();
}

void MusicPlayer::startDueNotes() {
  if (!soundsOn_) {
    stop();
    return;
  }
  const int64_t now = clock_.nowMillis();
  if (holdUntil_ != 0 && holdUntil_ <= now) holdUntil_ = 0;
  while (!notes_.empty() && now >= nextAt_) {
    const MusicNote note = notes_.front();
    notes_.pop_front();
    if (note.hz > 0 && note.soundMillis > 0) {
      speaker_.silence();  // each note starts a tone of its own, even at the same pitch
      speaker_.tone(note.hz, ticksOf(note.soundMillis));
    }
    // A note started late (the loop was busy) times the rest from now, so the tune
    // goes on at its tempo instead of catching up in a burst.
    if (now - nextAt_ > tickMillis) {
      if (holdUntil_ > nextAt_) holdUntil_ += now - nextAt_;
      nextAt_ = now;
    }
    nextAt_ += note.millis;
  }
}

int64_t MusicPlayer::millisToNext() const {
  const int64_t now = clock_.nowMillis();
  if (!notes_.empty()) return std::max<int64_t>(0, nextAt_ - now);
  if (holdUntil_ > now) return holdUntil_ - now;
  return -1;
}

void MusicPlayer::stop() {
  notes_.clear();
  holdUntil_ = 0;
}

}  // namespace dorv
