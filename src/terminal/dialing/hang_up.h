// The terminal's hang-up and answer-string commands: the modem commands with the
// configured strings, and after a hang-up the terminal's own follow-up. The line's
// modem-control lines and online are left alone: the main loop's carrier poll, asked
// for 100 turns later, notices the lost carrier.
#pragma once

#include <cstdint>
#include <functional>

#include "shared/config/config_record.h"
#include "terminal/common/call_state.h"
#include "terminal/common/carrier_poll_requests.h"
#include "terminal/dialing/modem_commands.h"

namespace dorv {

// Turns from the hang-up to the carrier poll that notices it.
inline constexpr int hangUpCarrierPollTurns = 100;

// What a hang-up asks of the rest of the terminal once the string has gone out.
struct HangUpFollowUp {
  std::function<void()> readBackLineSettings;  // the line's speed and framing into the record
  std::function<void()> drawStatusLine;
};

class TerminalModemCommands {
 public:
  TerminalModemCommands(ModemCommands& commands, CallState& call, CarrierPollRequests& carrierPoll,
                        const ConfigRecord& config, HangUpFollowUp followUp)
      : commands_(commands),
        call_(call),
        carrierPoll_(carrierPoll),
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
  CarrierPollRequests& carrierPoll_;
  const ConfigRecord& config_;
  HangUpFollowUp followUp_;
};

}  // namespace dorv
