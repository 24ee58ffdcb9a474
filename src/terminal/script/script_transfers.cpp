#include "terminal/script/script_transfers.h"

#include <string>

namespace dorv {

// The toggle inverts the flag, so it is first set to the opposite: the window and the
// log line then always say the state the script asked for.
void TerminalScriptTransfers::setAutoTransfer(bool on) {
  config_.autoDownloads = !on;
  toggles_.toggleAutoTransfer();
}

void TerminalScriptTransfers::scriptUpload(std::string_view protocolName, std::string_view fileNames) {
  programs_.scriptTransfer(TransferDirection::upload, protocolName, fileNames);
  statusLine_.drawStatusLine();
}

void TerminalScriptTransfers::scriptDownload(std::string_view protocolName, std::string_view fileNames) {
  programs_.scriptTransfer(TransferDirection::download, protocolName, fileNames);
  statusLine_.drawStatusLine();
}

void TerminalScriptTransfers::asciiUpload(std::string_view fileName) {
  ascii_.startAsciiUpload(std::string(fileName));
  statusLine_.drawStatusLine();
}

}  // namespace dorv
