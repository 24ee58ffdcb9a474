// A speaker that keeps every tone it was asked to play, as (hertz, ticks), and plays
// nothing.
#pragma once

#include <utility>
#include <vector>

#include "platform/pc/speaker.h"

namespace dorv {

class RecordingTones final : public Speaker {
 public:
  void tone(int hz, int ticks) override { tones.emplace_back(hz, ticks); }
  void silence() override {}
  std::vector<std::pair<int, int>> tones;
};

}  // namespace dorv
