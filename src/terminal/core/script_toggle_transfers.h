// What a log-on script asks of the file transfers in a terminal whose protocol programs
// are not at the script's disposal: the Auto Transfer switch works as Alt-A does; an
// upload, a download or an ASCII upload runs nothing and the script goes on, as for a
// protocol that is not defined.
#pragma once

#include <string_view>

#include "shared/config/config_record.h"
#include "terminal/script/script_transfers.h"
#include "terminal/session/option_toggles.h"

namespace dorv {

class ScriptToggleTransfers final : public ScriptTransfers {
 public:
  ScriptToggleTransfers(ConfigRecord& config, OptionToggles& toggles) : config_(config), toggles_(toggles) {}

  // The toggle inverts the flag, so it is first set to the opposite: its window and
  // log line then say the state the script asked for.
  void setAutoTransfer(bool on) override {
    config_.autoDownloads = !on;
    toggles_.toggleAutoTransfer();
  }
  void scriptUpload(std::string_view, std::string_view) override {}
  void scriptDownload(std::string_view, std::string_view) override {}
  void asciiUpload(std::string_view) override {}

 private:
  ConfigRecord& config_;
  OptionToggles& toggles_;
};

}  // namespace dorv
