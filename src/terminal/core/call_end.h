// What a call leaves behind when its carrier goes: the script running for it stops, with
// a log line saying why, and the dialled entry's password is forgotten, so that neither
// answers the next board.
#pragma once

#include <string_view>

#include "terminal/common/call_state.h"
#include "terminal/common/log_writer.h"
#include "terminal/script/script_runner.h"

namespace dorv {

inline constexpr std::string_view scriptStoppedText = "Carrier Lost - Script Stopped: ";

// Whether a carrier poll that found carrier so ends the call: it was up at the last poll
// or a dial connected since, and it is gone now. Clears the dial's mark.
bool carrierLost(CallState& call, bool carrier);
void forgetEndedCall(ScriptRunner& script, CallState& call, LogWriter& log);

}  // namespace dorv
