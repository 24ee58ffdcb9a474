// The terminal's fast menus wired to its other parts: the detector on the received
// bytes, lookups drawn on the terminal's screen with the data-file error window, and
// the choice of database from the file chooser or the dialled entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/core/terminal_state.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/screendb/bbs_choice.h"
#include "terminal/screendb/fast_menu_detector.h"
#include "terminal/screendb/screen_db.h"

namespace dorv {

class FastMenus {
 public:
  FastMenus(WindowLibrary& windows, TerminalState& state, const ConfigRecord& config);

  // The main loop's step for each received byte, after the chat-string watchers and
  // before the byte is shown: a completed code draws its stored screen at once. Returns
  // what the lookup did when c completed a code.
  std::optional<LookupOutcome> feedReceived(uint8_t c) {
    if (!detector_.step(c)) [[likely]]
      return std::nullopt;
    return lookupCompleted();
  }

  // The dialing engine, when the entry that connected names a database.
  void setDatabase(std::string_view name);

  // Alt-B and "Change BBS". redrawStatusLine redraws the status line and the clock;
  // writeLogLine is called when the log is on.
  void changeBbs(FileChooser& chooser, std::function<void()> redrawStatusLine,
                 std::function<void(std::string_view)> writeLogLine);

  FastMenuDetector& detector() { return detector_; }
  ScreenDb& screenDb() { return screenDb_; }

 private:
  LookupOutcome lookup(uint32_t key);
  // After the detector's thirteenth position: the lookup when it holds a code.
  std::optional<LookupOutcome> lookupCompleted();

  TerminalState& state_;
  const ConfigRecord& config_;
  FastMenuDetector detector_;
  ScreenDb screenDb_;
};

}  // namespace dorv
