#include "terminal/script/script_transfers.h"

namespace dorv {

// The toggle inverts the flag, so it is first set to the opposite: the window and the
// log line then always say the state the script asked for.
void ToggleOnlyTransfers::setAutoTransfer(bool on) {
  config_.autoDownloads = !on;
  toggles_.toggleAutoTransfer();
}

}  // namespace dorv
