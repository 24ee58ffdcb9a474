#include "platform/host/speaker_kinds.h"

namespace dorv {

void BellSpeaker::tone(int hz, int ticks) {
  if (hz == bellToneHz && write_) write_("\a");
  if (ticks > 0) clock_.waitTicks(ticks);
}

void SilentSpeaker::tone(int, int ticks) {
  if (ticks > 0) clock_.waitTicks(ticks);
}

RecordingSpeaker::RecordingSpeaker(Clock& clock, const std::string& path)
    : clock_(clock), out_(path, std::ios::app) {}

void RecordingSpeaker::tone(int hz, int ticks) {
  if (out_.is_open()) {
    out_ << hz << ' ' << ticks << '\n';
    out_.flush();  // a test may read the file while the program still runs
  }
  if (ticks > 0) clock_.waitTicks(ticks);
}

std::unique_ptr<Speaker> makeSpeaker(std::string_view setting, Clock& clock, TerminalWriter write) {
  constexpr std::string_view recordPrefix = "record:";
  if (setting == "off") return std::make_unique<SilentSpeaker>(clock);
  if (setting.starts_with(recordPrefix) && setting.size() > recordPrefix.size())
    return std::make_unique<RecordingSpeaker>(clock, std::string(setting.substr(recordPrefix.size())));
  return std::make_unique<BellSpeaker>(clock, std::move(write));
}

}  // namespace dorv
