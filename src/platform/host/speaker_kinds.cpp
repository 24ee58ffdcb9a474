#include "platform/host/speaker_kinds.h"

#include "platform/host/audio_speaker.h"

namespace dorv {

namespace {

void takeTheTime(Clock& clock, DisplayRefresh& display, int ticks) {
  if (ticks <= 0) return;
  display.refreshDisplay(true);
  clock.waitTicks(ticks);
}

}  // namespace

void BellSpeaker::tone(int hz, int ticks) {
  if (hz == bellToneHz && write_) write_("\a");
  takeTheTime(clock_, display_, ticks);
}

void SilentSpeaker::tone(int, int ticks) { takeTheTime(clock_, display_, ticks); }

RecordingSpeaker::RecordingSpeaker(Clock& clock, const std::string& path, DisplayRefresh& display)
    : clock_(clock), display_(display), out_(path, std::ios::app) {}

void RecordingSpeaker::tone(int hz, int ticks) {
  if (out_.is_open()) {
    out_ << hz << ' ' << ticks << '\n';
    out_.flush();  // a test may read the file while the program still runs
  }
  takeTheTime(clock_, display_, ticks);
}

std::unique_ptr<Speaker> makeSpeaker(std::string_view setting, Clock& clock, TerminalWriter write,
                                     DisplayRefresh& display, const std::string& soundDevice, std::string* problem) {
  constexpr std::string_view recordPrefix = "record:";
  if (setting == "audio") {
    std::string reason;
    if (std::unique_ptr<AudioSpeaker> audio = AudioSpeaker::open(soundDevice, reason)) return audio;
    if (problem) *problem = "SPEAKER = audio: " + reason + "; the bell sounds instead";
  }
  if (setting == "off") return std::make_unique<SilentSpeaker>(clock, display);
  if (setting.starts_with(recordPrefix) && setting.size() > recordPrefix.size())
    return std::make_unique<RecordingSpeaker>(clock, std::string(setting.substr(recordPrefix.size())), display);
  return std::make_unique<BellSpeaker>(clock, std::move(write), display);
}

}  // namespace dorv
