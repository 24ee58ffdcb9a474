/*
 * Builds the speaker a setting names and implements the bell and recording ones. Both ask a
 * ToneSpan first, which drops a tone while the previous one still lasts.
 */
#include "platform/host/speaker_kinds.h"

#include "platform/host/audio_speaker.h"

namespace dorv {

// With until_ at 1500, a call at 1499 is refused and one at 1500 starts; ticks of 0 or less end at
// once.
bool ToneSpan::start(int ticks) {
  const int64_t now = clock_.nowMillis();
  if (now < until_) return false;
  until_ = now + (ticks > 0 ? ticks * tickMillis : 0);
  return true;
}

void BellSpeaker::tone(int hz, int ticks) {
  if (!span_.start(ticks)) return;
  // Other pitches stay silent but have already taken up their span.
  if (hz == bellToneHz && write_) write_("\a");
}

RecordingSpeaker::RecordingSpeaker(Clock& clock, const std::string& path)
    : span_(clock), out_(path, std::ios::app) {}

void RecordingSpeaker::tone(int hz, int ticks) {
  if (!span_.start(ticks)) return;
  if (out_.is_open()) {
    out_ << hz << ' ' << ticks << '\n';
    out_.flush();  // a test may read the file while the program still runs
  }
}

std::unique_ptr<Speaker> makeSpeaker(std::string_view setting, Clock& clock, TerminalWriter write,
                                     const std::string& soundDevice, std::string* problem) {
  constexpr std::string_view recordPrefix = "record:";
  if (setting == "audio") {
    std::string reason;
    if (std::unique_ptr<AudioSpeaker> audio = AudioSpeaker::open(soundDevice, reason)) return audio;
    if (problem) *problem = "SPEAKER = audio: " + reason + "; the bell sounds instead";
  }
  if (setting == "off") return std::make_unique<SilentSpeaker>(clock);
  // A bare "record:" has no path and, like an unknown setting, gets the bell.
  if (setting.starts_with(recordPrefix) && setting.size() > recordPrefix.size())
    return std::make_unique<RecordingSpeaker>(clock, std::string(setting.substr(recordPrefix.size())));
  return std::make_unique<BellSpeaker>(clock, std::move(write));
}

}  // namespace dorv
