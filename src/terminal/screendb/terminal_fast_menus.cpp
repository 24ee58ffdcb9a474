#include "terminal/screendb/terminal_fast_menus.h"

namespace dorv {

TerminalFastMenus::TerminalFastMenus(Terminal& terminal, FileSearch* search)
    : terminal_(terminal),
      chooser_(terminal.windows(), search ? *search : diskSearch_),
      menus_(terminal.windows(), terminal.state(), terminal.config()) {
  // A directory search that breaks down part-way leaves nothing to trust: the terminal
  // ends as after Alt-X, closing the line's port and the session's files.
  chooser_.setSearchBrokeDown([&terminal] { terminal.state().exitRequested = true; });
  terminal_.hooks.fastMenuByte = [this](uint8_t c) {
    if (auto outcome = menus_.feedReceived(c)) lastLookup_ = outcome;
  };
  terminal_.hooks.changeBbs = [this] { changeBbs(); };
  terminal_.hooks.setDatabase = [this](std::string_view name) { setDatabase(name); };
}

TerminalFastMenus::~TerminalFastMenus() {
  terminal_.hooks.fastMenuByte = nullptr;
  terminal_.hooks.changeBbs = nullptr;
  terminal_.hooks.setDatabase = nullptr;
}

void TerminalFastMenus::changeBbs() {
  menus_.changeBbs(
      chooser_,
      [this] {
        terminal_.drawStatusLine();
        terminal_.drawClock();
      },
      [this](std::string_view text) { terminal_.log().writeLogLine(text); });
}

}  // namespace dorv
