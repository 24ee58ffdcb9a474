// The main loop's own run-time state: its counters, the watchers' positions and the end
// request. One instance lives in the terminal's context; the fields start at the values
// the loop gives them before its first turn. What the call shares with the subsystems
// below the terminal is the CallState.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "terminal/common/call_state.h"
#include "terminal/common/default_line_settings.h"

namespace dorv {

inline constexpr int autoDownloadWatcherCount = 8;  // one per protocol
inline constexpr int chatWatcherCount = 4;          // one per chat string

struct TerminalState {
  bool exitRequested = false;  // the loop ends after the turn that sets it
  bool commandLineDialDone = false;
  uint16_t carrierPollCount = 498;  // so the first poll comes in the second turn
  uint16_t clockRefreshCount = 0;
  // Position (from 1) of the next expected character of each watched string.
  std::array<uint8_t, autoDownloadWatcherCount> autoMatchPos = {1, 1, 1, 1, 1, 1, 1, 1};
  std::array<uint8_t, chatWatcherCount> chatMatchPos = {1, 1, 1, 1};
};

}  // namespace dorv
