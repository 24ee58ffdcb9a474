#include "terminal/dialing/hang_up.h"

namespace dorv {

bool TerminalModemCommands::hangUp(int onlineHours, int onlineMinutes) {
  return commands_.hangUp(config_.modemHangUpString, onlineHours, onlineMinutes, [this] {
    carrierPoll_.pollCarrierAfter(hangUpCarrierPollTurns);
    if (followUp_.readBackLineSettings) followUp_.readBackLineSettings();
    if (followUp_.drawStatusLine) followUp_.drawStatusLine();
    call_.entryPassword.clear();
  });
}

}  // namespace dorv
