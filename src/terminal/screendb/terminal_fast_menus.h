// The fast menus plugged into the terminal: every received byte goes to the detector
// (after the chat-string watchers, before the screen writer), a completed code draws
// its stored screen on the terminal's screen, Alt-B and the main menu's "Change BBS"
// choose a database among the *.zhd files of bbsDataPath, and the dialing engine sets
// the one a dialled entry names. Constructing it plugs it into the terminal's hooks;
// destroying it unplugs it.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/core/terminal.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/dialogs/file_search.h"
#include "terminal/screendb/fast_menus.h"

namespace dorv {

class TerminalFastMenus {
 public:
  // search is the directory search the chooser lists the databases with; null: the disk.
  explicit TerminalFastMenus(Terminal& terminal, FileSearch* search = nullptr);
  ~TerminalFastMenus();
  TerminalFastMenus(const TerminalFastMenus&) = delete;
  TerminalFastMenus& operator=(const TerminalFastMenus&) = delete;

  // The chooser, the status line and clock redrawn, the log line when the log is on.
  void changeBbs();
  // For the dialing engine: the database a dialled entry names (cut to 8 characters).
  void setDatabase(std::string_view name) { menus_.setDatabase(name); }

  FastMenus& fastMenus() { return menus_; }
  // What the last completed code's lookup did, for tests and the benchmark.
  std::optional<LookupOutcome> lastLookup() const { return lastLookup_; }

 private:
  Terminal& terminal_;
  DiskFileSearch diskSearch_;
  FileChooser chooser_;
  FastMenus menus_;
  std::optional<LookupOutcome> lastLookup_;
};

}  // namespace dorv
