/*
 * Callers queue tones, and a player thread turns them into 16-bit mono square-wave samples for an
 * ALSA device. The mutex guards the queue and the stop flag but is released during device writes,
 * so a slow device holds up only the player. Closing raises the flag, wakes the player and joins
 * it before the device handle goes away.
 */
#include "platform/host/audio_speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <cstdarg>

namespace dorv {

namespace {

constexpr int16_t amplitude = 6000;
constexpr unsigned sliceFrames = AudioSpeaker::sampleRate / 50;  // 20 ms
constexpr unsigned latencyMicros = 80'000;

// The library's own messages would go to standard error, on top of the screen; a
// failure is reported by the caller instead.
void quietErrors(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool ToneQueue::add(int hz, int millis) {
  if (millis <= 0) return false;
  // The frequency stays remembered after its tone has ended, so the pending check is what lets the
  // same note sound again later.
  if (hz == lastHz_ && pendingMillis() > 0) return false;
  // The sounding tone counts with its full length until it ends: with 2970 ms pending, another 55
  // ms would make 3025 and is dropped.
  if (pendingMillis() + millis > maxPendingMillis) return false;
  tones_.push_back({hz, millis});
  pendingMillis_ += millis;
  lastHz_ = hz;
  return true;
}

std::optional<ToneQueue::Tone> ToneQueue::next() {
  if (tones_.empty()) return std::nullopt;
  const Tone tone = tones_.front();
  tones_.pop_front();
  // The length moves from waiting to sounding, so the total holds and an equal tone still merges
  // while this one plays.
  pendingMillis_ -= tone.millis;
  soundingMillis_ = tone.millis;
  return tone;
}

void ToneQueue::soundingEnded() { soundingMillis_ = 0; }

void ToneQueue::clear() {
  tones_.clear();
  pendingMillis_ = 0;
  soundingMillis_ = 0;
  lastHz_ = -1;
}

std::unique_ptr<AudioSpeaker> AudioSpeaker::open(const std::string& device, std::string& reason) {
  snd_lib_error_set_handler(quietErrors);
  snd_pcm_t* pcm = nullptr;
  // Opened without waiting, so a device another program holds fails at once.
  int rc = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  // Back to blocking mode, so that writes wait for room in the device and pace the player thread.
  if (rc == 0) rc = snd_pcm_nonblock(pcm, 0);
  if (rc == 0)
    rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, sampleRate, 1, latencyMicros);
  if (rc < 0) {
    reason = "cannot open sound device \"" + device + "\": " + snd_strerror(rc);
    if (pcm) snd_pcm_close(pcm);
    return nullptr;
  }
  return std::unique_ptr<AudioSpeaker>(new AudioSpeaker(pcm));
}

bool AudioSpeaker::deviceKnown(const std::string& device) {
  // The name before its arguments ("hw" of "hw:1,0") is a definition under "pcm".
  const std::string base = device.substr(0, device.find(':'));
  // A dot would make the search below descend into a nested key instead of looking up one name.
  if (base.empty() || base.find('.') != std::string::npos) return false;
  snd_lib_error_set_handler(quietErrors);
  if (snd_config_update() < 0) return false;
  snd_config_t* definition = nullptr;
  return snd_config_search(snd_config, ("pcm." + base).c_str(), &definition) >= 0;
}

// The thread starts here, so player_ must stay the last member: play() uses the mutex, queue and
// flag at once.
AudioSpeaker::AudioSpeaker(snd_pcm_t* pcm) : pcm_(pcm), player_([this] { play(); }) {}

AudioSpeaker::~AudioSpeaker() { close(); }

void AudioSpeaker::close() {
  if (!pcm_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // The lock is already released, since the player needs it to see the flag.
  player_.join();
  snd_pcm_drop(pcm_);  // what the device still holds is cut short
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

int AudioSpeaker::pendingMillis() {
  std::lock_guard lock(mutex_);
  return queue_.pendingMillis();
}

void AudioSpeaker::tone(int hz, int ticks) {
  {
    std::lock_guard lock(mutex_);
    if (!queue_.add(hz, ticks * toneTickMillis)) return;
  }
  wake_.notify_all();
}

void AudioSpeaker::silence() {
  std::lock_guard lock(mutex_);
  queue_.endMerging();
}

void AudioSpeaker::play() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    // Not stopping means the wait ended on a non-empty queue, so next() has a value.
    const ToneQueue::Tone tone = *queue_.next();
    lock.unlock();
    const bool whole = playTone(tone);
    lock.lock();
    if (!whole) return;
    queue_.soundingEnded();
  }
}

bool AudioSpeaker::playTone(const ToneQueue::Tone& tone) {
  // A frequency the samples cannot carry is a pause of the tone's length.
  const bool audible = tone.hz >= 20 && static_cast<unsigned>(tone.hz) < sampleRate / 2;
  // At 441 Hz this is 22050 / 882 = 25 samples high, then 25 low.
  const double halfPeriod = audible ? sampleRate / (2.0 * tone.hz) : 0;
  uint64_t frames = uint64_t{sampleRate} * static_cast<unsigned>(tone.millis) / 1000;
  std::array<int16_t, sliceFrames> slice{};
  uint64_t position = 0;
  while (frames > 0) {
    {
      // Checked before each slice, so closing waits for about one slice and not the whole tone.
      std::lock_guard lock(mutex_);
      if (stopping_) return false;
    }
    const unsigned n = static_cast<unsigned>(std::min<uint64_t>(frames, sliceFrames));
    for (unsigned i = 0; i < n; ++i, ++position) {
      const bool high = audible && static_cast<uint64_t>(static_cast<double>(position) / halfPeriod) % 2 == 0;
      slice[i] = audible ? (high ? amplitude : static_cast<int16_t>(-amplitude)) : 0;
    }
    snd_pcm_sframes_t written = snd_pcm_writei(pcm_, slice.data(), n);
    // A successful recovery returns 0, so no frames are counted and the loop writes again.
    if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
    if (written < 0) return true;  // the device failed: this tone is lost, the next tries again
    frames -= static_cast<uint64_t>(written);
    framesWritten_.fetch_add(static_cast<uint64_t>(written), std::memory_order_relaxed);
  }
  return true;
}

}  // namespace dorv
