// What a script asks of the file transfers: the Auto Transfer switch, an upload or a
// download through a named protocol, and an ASCII upload. Each call returns when its
// dialog or program has finished (an ASCII upload once it has started).
#pragma once

#include <string_view>

#include "shared/config/config_record.h"
#include "terminal/session/option_toggles.h"

namespace dorv {

class ScriptTransfers {
 public:
  virtual ~ScriptTransfers() = default;
  // Leaves automatic downloads on (or off), showing and logging the change.
  virtual void setAutoTransfer(bool on) = 0;
  // A protocol that is not defined, or an empty name, runs nothing.
  virtual void scriptUpload(std::string_view protocolName, std::string_view fileNames) = 0;
  virtual void scriptDownload(std::string_view protocolName, std::string_view fileNames) = 0;
  virtual void asciiUpload(std::string_view fileName) = 0;
};

// The Auto Transfer toggle of the running terminal alone: its uploads and downloads run
// nothing, so the script goes on as after an unknown protocol.
class ToggleOnlyTransfers final : public ScriptTransfers {
 public:
  ToggleOnlyTransfers(ConfigRecord& config, OptionToggles& toggles) : config_(config), toggles_(toggles) {}

  void setAutoTransfer(bool on) override;
  void scriptUpload(std::string_view, std::string_view) override {}
  void scriptDownload(std::string_view, std::string_view) override {}
  void asciiUpload(std::string_view) override {}

 private:
  ConfigRecord& config_;
  OptionToggles& toggles_;
};

}  // namespace dorv
