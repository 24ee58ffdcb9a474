/*
 * Decides whether a poll ended the call and clears what that call left in the script runner and
 * CallState.
 */
#include "terminal/core/call_end.h"

#include <algorithm>
#include <string>

namespace dorv {

bool carrierLost(CallState& call, bool carrier) {
  const bool lost = !carrier && (call.online || call.connectSinceLastPoll);
  call.connectSinceLastPoll = false;
  return lost;
}

void forgetEndedCall(ScriptRunner& script, CallState& call, LogWriter& log) {
  if (script.running()) {
    log.writeLogLine(std::string(scriptStoppedText) + std::string(script.runningScriptName()));
    script.stopScript();
  }
  // Zeros go in first because clear() alone leaves the characters in the string's buffer.
  std::fill(call.entryPassword.begin(), call.entryPassword.end(), '\0');
  call.entryPassword.clear();
}

}  // namespace dorv
