// What a tone becomes on this machine, as SPEAKER in dorvterm.ports sets it. Every kind
// takes the tone's time on the clock, so tunes and beeps pace the program as they did,
// and brings the display up to date before it waits.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/pc/speaker.h"

namespace dorv {

// Writes bytes to the user's terminal; the host display owns it and passes this in.
using TerminalWriter = std::function<void(std::string_view)>;

inline constexpr int bellToneHz = 1000;

// bell: the terminal's bell (BEL) for the 1000 Hz bell tone; other tones are silent.
class BellSpeaker final : public Speaker {
 public:
  BellSpeaker(Clock& clock, TerminalWriter write, DisplayRefresh& display = noDisplay())
      : clock_(clock), write_(std::move(write)), display_(display) {}
  void tone(int hz, int ticks) override;
  void silence() override {}

 private:
  Clock& clock_;
  TerminalWriter write_;
  DisplayRefresh& display_;
};

// off: no sound at all.
class SilentSpeaker final : public Speaker {
 public:
  explicit SilentSpeaker(Clock& clock, DisplayRefresh& display = noDisplay()) : clock_(clock), display_(display) {}
  void tone(int hz, int ticks) override;
  void silence() override {}

 private:
  Clock& clock_;
  DisplayRefresh& display_;
};

// record:FILE: appends a line "HZ TICKS" per tone, for tests.
class RecordingSpeaker final : public Speaker {
 public:
  RecordingSpeaker(Clock& clock, const std::string& path, DisplayRefresh& display = noDisplay());
  void tone(int hz, int ticks) override;
  void silence() override {}
  // False when the file could not be opened or written.
  bool good() const { return out_.good(); }

 private:
  Clock& clock_;
  DisplayRefresh& display_;
  std::ofstream out_;
};

// The speaker a SPEAKER value names; an unknown value is the default, the bell. "audio"
// plays on soundDevice; when that cannot be opened the bell sounds instead and problem
// (when given) says why.
std::unique_ptr<Speaker> makeSpeaker(std::string_view setting, Clock& clock, TerminalWriter write,
                                     DisplayRefresh& display = noDisplay(), const std::string& soundDevice = "default",
                                     std::string* problem = nullptr);

}  // namespace dorv
