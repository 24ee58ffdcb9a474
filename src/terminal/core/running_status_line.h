// The running terminal's status line, drawn from the configuration record, the call,
// the running script and the line's online clock whenever something it shows has
// changed. Dialing, the menu and the script runner ask for it through its row-25
// interface.
#pragma once

#include "platform/pc/console.h"
#include "shared/config/config_record.h"
#include "terminal/core/status_line.h"
#include "terminal/script/script_runner.h"
#include "terminal/common/status_line_redraw.h"
#include "terminal/serial/online_clock.h"
#include "terminal/common/call_state.h"
#include "terminal/transfer/ascii_upload.h"

namespace dorv {

class RunningStatusLine final : public StatusLineRedraw {
 public:
  RunningStatusLine(Console& console, const ConfigRecord& config, const CallState& call, const OnlineClock& clock,
                    const ScriptRunner& script)
      : console_(console), config_(config), call_(call), clock_(clock), script_(script) {}

  // The upload whose running the line shows.
  void showAsciiUpload(const AsciiUpload& upload) { upload_ = &upload; }

  void draw() {
    StatusLineState s = statusLineStateOf(config_, call_);
    s.asciiUploadRunning = upload_ && upload_->active();
    s.baudRate = static_cast<uint16_t>(config_.baudRate);
    s.clockHours = clock_.hours();
    s.clockMinutes = clock_.minutes();
    s.scriptRunning = script_.running();
    s.scriptName = script_.runningScriptName();
    dorv::drawStatusLine(console_, s);
  }
  void drawClock() { dorv::drawClock(console_, clock_.hours(), clock_.minutes()); }

  void drawStatusLine() override { draw(); }
  void drawStatusClock() override { drawClock(); }

 private:
  Console& console_;
  const ConfigRecord& config_;
  const CallState& call_;
  const OnlineClock& clock_;
  const ScriptRunner& script_;
  const AsciiUpload* upload_ = nullptr;
};

}  // namespace dorv
