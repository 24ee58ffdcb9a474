// What the call in progress and the subsystems around it share: whether the carrier is
// up, the echo and doorway options, and the board the call is to (its fast-menu
// database and the password of the entry dialled). One record lives in the terminal's
// context; the toggles, the dialing engine, the fast menus and the keys read and change
// it.
#pragma once

#include <string>

namespace dorv {

struct CallState {
  bool online = false;         // carrier present at the last poll
  // A dial connected since the last poll: a carrier gone by the next one (a board that
  // hangs up at once) still ends that call.
  bool connectSinceLastPoll = false;
  bool localEcho = false;
  bool doorwayMode = false;
  std::string bbsName;         // up to 8 characters; empty = fast menus off
  std::string bbsBasePath;     // up to 255: directory plus bbsName, no extension
  std::string entryPassword;   // up to 15: password of the last dialled entry
};

}  // namespace dorv
