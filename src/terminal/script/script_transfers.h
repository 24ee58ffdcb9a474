// What a script asks of the file transfers: the Auto Transfer switch, an upload or a
// download through a named protocol, and an ASCII upload. Each call returns when its
// dialog or program has finished (an ASCII upload once it has started).
#pragma once

#include <string_view>

#include "shared/config/config_record.h"
#include "terminal/common/status_line_redraw.h"
#include "terminal/session/option_toggles.h"
#include "terminal/transfer/ascii_upload.h"
#include "terminal/transfer/transfer_programs.h"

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

// The terminal's own: the Auto Transfer toggle, the protocol programs and the ASCII
// upload, with the status line redrawn after each transfer (it shows the upload).
class TerminalScriptTransfers final : public ScriptTransfers {
 public:
  TerminalScriptTransfers(ConfigRecord& config, OptionToggles& toggles, TransferPrograms& programs,
                          AsciiUpload& ascii, StatusLineRedraw& statusLine)
      : config_(config), toggles_(toggles), programs_(programs), ascii_(ascii), statusLine_(statusLine) {}

  void setAutoTransfer(bool on) override;
  void scriptUpload(std::string_view protocolName, std::string_view fileNames) override;
  void scriptDownload(std::string_view protocolName, std::string_view fileNames) override;
  void asciiUpload(std::string_view fileName) override;

 private:
  ConfigRecord& config_;
  OptionToggles& toggles_;
  TransferPrograms& programs_;
  AsciiUpload& ascii_;
  StatusLineRedraw& statusLine_;
};

}  // namespace dorv
