// The terminal's fast menus: the detector on the received bytes, lookups drawn on the
// terminal's screen with the data-file error window, and the choice of database from
// the file chooser or the dialled entry. A full stored screen tells the screen writer to
// swallow the board's next erase-display request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/common/call_state.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/screendb/bbs_choice.h"
#include "terminal/screendb/fast_menu_detector.h"
#include "terminal/screendb/screen_db.h"

namespace dorv {

class FastMenus {
 public:
  FastMenus(WindowLibrary& windows, CallState& call, const ConfigRecord& config, ScreenWriter& writer);

  // The receive chain's step for each byte while a database is chosen, after the
  // chat-string watchers and before the byte is shown: a completed code draws its
  // stored screen at once. Returns what the lookup did when c completed a code.
  std::optional<LookupOutcome> feedReceived(uint8_t c) {
    if (!detector_.step(c)) [[likely]]
      return std::nullopt;
    return lookupCompleted();
  }

  // The dialing engine, when the entry that connected names a database.
  void setDatabase(std::string_view name);

  // Alt-B and "Change BBS": the status line and its clock are redrawn, and the change
  // is logged when the log is on.
  void changeBbs(FileChooser& chooser, StatusLineRedraw& statusLine, LogWriter& log);

  FastMenuDetector& detector() { return detector_; }
  // What the last completed code's lookup did.
  std::optional<LookupOutcome> lastLookup() const { return lastLookup_; }
  ScreenDb& screenDb() { return screenDb_; }

 private:
  LookupOutcome lookup(uint32_t key);
  // After the detector's thirteenth position: the lookup when it holds a code.
  std::optional<LookupOutcome> lookupCompleted();

  CallState& call_;
  const ConfigRecord& config_;
  ScreenWriter& writer_;
  FastMenuDetector detector_;
  ScreenDb screenDb_;
  std::optional<LookupOutcome> lastLookup_;
};

}  // namespace dorv
