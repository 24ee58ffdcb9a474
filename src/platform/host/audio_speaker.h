// audio: the tones played through the sound system (ALSA) as square waves, the way the
// PC's speaker sounded them. A player thread of its own writes the samples, so a tone
// returns at once and never holds the keyboard or the line.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/pc/speaker.h"

typedef struct _snd_pcm snd_pcm_t;

namespace dorv {

inline constexpr int toneTickMillis = 55;

// The tones waiting to be played, in order. A tone of the same frequency as the last one
// asked for, while that one still waits or sounds, merges into it (a flood of bells
// rings once); beyond maxPendingMillis of waiting sound a tone is dropped, so nothing
// piles up behind a slow device. A tune's alternating notes all play.
class ToneQueue {
 public:
  struct Tone {
    int hz = 0;
    int millis = 0;
  };
  static constexpr int maxPendingMillis = 3000;

  // False when the tone merged into the last one or was dropped.
  bool add(int hz, int millis);
  // The next tone to play, taken out of the queue; it counts as sounding until the
  // player says it ended.
  std::optional<Tone> next();
  void soundingEnded();
  // The next tone starts a sound of its own, whatever its frequency.
  void endMerging() { lastHz_ = -1; }
  void clear();
  bool empty() const { return tones_.empty(); }
  int pendingMillis() const { return pendingMillis_ + soundingMillis_; }

 private:
  std::deque<Tone> tones_;
  int pendingMillis_ = 0;
  int soundingMillis_ = 0;
  int lastHz_ = -1;
};

class AudioSpeaker final : public Speaker {
 public:
  // Opens the sound device (an ALSA name: "default", "hw:0", "null"); nullptr when it
  // cannot, with the reason in reason.
  static std::unique_ptr<AudioSpeaker> open(const std::string& device, std::string& reason);
  // Whether the sound system's configuration defines the device's name, without
  // opening it ("hw:9" is known though there is no ninth card; a misspelt name is not).
  static bool deviceKnown(const std::string& device);
  ~AudioSpeaker() override;
  AudioSpeaker(const AudioSpeaker&) = delete;
  AudioSpeaker& operator=(const AudioSpeaker&) = delete;

  void tone(int hz, int ticks) override;
  // The speaker goes quiet once the tones asked for so far have played (a tune's end); a
  // tone asked for after it never merges into them.
  void silence() override;
  // Stops the player, cutting short what sounds and dropping what waits; the
  // destructor closes too.
  void close();

  // The sound asked for and not yet played out (waiting or sounding).
  int pendingMillis();
  // Samples handed to the device so far.
  uint64_t framesWritten() const { return framesWritten_.load(std::memory_order_relaxed); }

  static constexpr unsigned sampleRate = 22050;

 private:
  explicit AudioSpeaker(snd_pcm_t* pcm);
  void play();
  // Writes one tone, a slice at a time; false when the speaker is being closed.
  bool playTone(const ToneQueue::Tone& tone);

  snd_pcm_t* pcm_;
  std::mutex mutex_;
  std::condition_variable wake_;
  ToneQueue queue_;
  bool stopping_ = false;
  std::atomic<uint64_t> framesWritten_{0};
  std::thread player_;
};

}  // namespace dorv
