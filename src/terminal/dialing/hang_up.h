// The terminal's hang-up and answer-string commands: the modem commands with the
// configured strings, and after a hang-up the terminal's own follow-up. The line's
// modem-control lines and online are left alone: the carrier poll of the main loop,
// brought forward to 100 turns later, notices the lost carrier.
#pragma once

#include <cstdint>
#include <functional>

#include "shared/config/config_record.h"
#include "terminal/common/call_state.h"
#include "terminal/dialing/modem_commands.h"

namespace dorv {

// The carrier poll comes at 500; this makes it come 100 turns after the hang-up.
inline constexpr uint16_t hangUpCarrierPollCount = 400;

// What a hang-up asks of the rest of the terminal once the string has gone out.
struct HangUpFollowUp {
  std::function<void()> readBackLineSettings;  // the line's speed and framing into the record
  std::function<void()> drawStatusLine;
};

class TerminalModemCommands {
 public:
  // carrierPollCount is the main loop's count of turns since the last carrier poll.
  TerminalModemCommands(ModemCommands& commands, CallState& call, uint16_t& carrierPollCount,
                        const ConfigRecord& config, HangUpFollowUp followUp)
      : commands_(commands),
        call_(call),
        carrierPollCount_(carrierPollCount),
        config_(config),
        followUp_(std::move(followUp)) {}

  void sendInitString() { commands_.sendInitString(config_.modemInitString); }
  void sendAnswerString() { commands_.sendAnswerString(config_.modemAnswerString); }
  // Asks first; true when it hung up. onlineHours and onlineMinutes are the online
  // clock's reading, logged as the time on line.
  bool hangUp(int onlineHours, int onlineMinutes);

 private:
  ModemCommands& commands_;
  CallState& call_;
  uint16_t& carrierPollCount_;
  const ConfigRecord& config_;
  HangUpFollowUp followUp_;
};

}  // namespace dorv
