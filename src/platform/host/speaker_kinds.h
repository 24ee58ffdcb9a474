// What a tone becomes on this machine, as SPEAKER in dorvterm.ports sets it. No kind waits
// for a tone to end; each keeps the time the last tone sounds until on the clock, and a
// tone that starts before then merges into it, so a flood of bells rings once.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/pc/speaker.h"

namespace dorv {

// Writes bytes to the user's terminal; the host display owns it and passes this in.
using TerminalWriter = std::function<void(std::string_view)>;

inline constexpr int bellToneHz = 1000;

// The time the last tone sounds until: a tone starts only once the one before has ended.
class ToneSpan {
 public:
  explicit ToneSpan(const Clock& clock) : clock_(clock) {}
  // True when a tone of this length starts now (and takes the span); false when it
  // merges into the one still sounding.
  bool start(int ticks);
  void end() { until_ = clock_.nowMillis(); }

 private:
  const Clock& clock_;
  int64_t until_ = -1;
};

// bell: the terminal's bell (BEL) for the 1000 Hz bell tone; other tones are silent.
class BellSpeaker final : public Speaker {
 public:
  BellSpeaker(Clock& clock, TerminalWriter write) : span_(clock), write_(std::move(write)) {}
  void tone(int hz, int ticks) override;
  void silence() override { span_.end(); }

 private:
  ToneSpan span_;
  TerminalWriter write_;
};

// off: no sound at all.
class SilentSpeaker final : public Speaker {
 public:
  explicit SilentSpeaker(Clock&) {}
  void tone(int, int) override {}
  void silence() override {}
};

// record:FILE: appends a line "HZ TICKS" per tone that sounds, for tests.
class RecordingSpeaker final : public Speaker {
 public:
  RecordingSpeaker(Clock& clock, const std::string& path);
  void tone(int hz, int ticks) override;
  void silence() override { span_.end(); }
  // False when the file could not be opened or written.
  bool good() const { return out_.good(); }

 private:
  ToneSpan span_;
  std::ofstream out_;
};

// The speaker a SPEAKER value names; an unknown value is the default, the bell. "audio"
// plays on soundDevice; when that cannot be opened the bell sounds instead and problem
// (when given) says why.
std::unique_ptr<Speaker> makeSpeaker(std::string_view setting, Clock& clock, TerminalWriter write,
                                     const std::string& soundDevice = "default", std::string* problem = nullptr);

}  // namespace dorv
