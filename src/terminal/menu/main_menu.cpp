/*
 * Runs a two-level menu that can be left and resumed. Its state lives in members, so after choose
 * returns a command, the next call goes straight back to the open pull-down with its last
 * selection. Each window opened saves the screen beneath it, and closing restores in reverse
 * order, pull-down before bar. The cursor position is taken before the bar opens and put back once
 * it is gone.
 */
#include "terminal/menu/main_menu.h"

#include <algorithm>

#include "shared/window/screen_copy.h"

namespace dorv {

namespace {

constexpr std::array<std::string_view, 6> headings = {"DOS", "MODEM", "PHONE", "TRANSFER", "UTIL", "OPTIONS"};

// The item window is given apart from the pop-up: PHONE opens to column 52, while its items are
// laid out in a window reaching column 66.
const std::array<PullDown, pullDownCount> pullDowns = {{
    {"DOS", "[ DOS ]", 9, 5, 27, 10, 9, 5, 27, 10, false},
    {"MODEM", "[ MODEM ]", 17, 5, 46, 13, 17, 5, 46, 13, true},
    {"PHONE", "[ PHONE ]", 21, 5, 52, 10, 21, 5, 66, 10, false},
    {"TRANSFER", "[ TRANSFER ]", 27, 5, 48, 10, 27, 5, 72, 10, false},
    {"UTIL", "[ UTIL ]", 35, 5, 68, 18, 35, 5, 76, 17, false},
    {"OPTIONS", "[ OPTIONS ]", 42, 5, 77, 22, 42, 5, 77, 21, true},
}};

MenuItems barItems() {
  MenuItems items{};
  for (std::size_t i = 0; i < headings.size(); ++i) items[i] = std::string(headings[i]);
  return items;
}

MenuItems itemsOf(const std::vector<MainMenuItem>& pullDown) {
  MenuItems items{};
  for (std::size_t i = 0; i < pullDown.size() && i < items.size(); ++i) items[i] = std::string(pullDown[i].text);
  return items;
}

}  // namespace

const std::array<PullDown, pullDownCount>& mainMenuPullDowns() { return pullDowns; }

int MainMenu::choose() {
  Console& console = windows_.console();
  if (!open_) {
    cursorColumn_ = windows_.screen().cursorColumn;
    cursorRow_ = windows_.screen().cursorRow;
    windows_.hideCursor();
    barSelection_ = 1;
    pullDown_ = 0;
    windows_.openPopup(7, 2, 70, 6, "[ MAIN MENU ]");
    // Read right after the bar's pop-up opens, so it names the level holding the screen beneath
    // the menu.
    barLevel_ = windows_.saveDepth();
    open_ = true;
  }
  for (;;) {
    if (pullDown_ == 0) {
      windows_.hideCursor();
      console.window(9, 3, 70, 5);
      windows_.menuSelect(5, barItems(), static_cast<int>(headings.size()), false, false, barSelection_);
      status_.drawStatusClock();
      if (barSelection_ == 0) {
        close();
        return left;
      }
      // Selections count from 1, so 2 opens pullDowns[1], MODEM.
      const PullDown& opened = pullDowns[static_cast<std::size_t>(barSelection_ - 1)];
      windows_.openPopup(opened.x1, opened.y1, opened.x2, opened.y2, opened.title);
      pullDown_ = barSelection_;
      pullSelection_ = 1;
    }
    const PullDown& current = pullDowns[static_cast<std::size_t>(pullDown_ - 1)];
    windows_.hideCursor();
    console.window(current.itemX1, current.itemY1, current.itemX2, current.itemY2);
    const std::vector<MainMenuItem>& items = items_[static_cast<std::size_t>(pullDown_ - 1)];
    windows_.menuSelect(1, itemsOf(items), static_cast<int>(items.size()), true, true, pullSelection_);
    if (pullSelection_ != 0) return items[static_cast<std::size_t>(pullSelection_ - 1)].command;
    closePullDown();
  }
}

void MainMenu::closePullDown() {
  if (pullDown_ == 0) return;
  windows_.restoreScreen();
  if (pullDowns[static_cast<std::size_t>(pullDown_ - 1)].redrawsStatusLine) status_.drawStatusLine();
  // Cleared last, because the redraw test above still needs it as an index.
  pullDown_ = 0;
}

void MainMenu::close() {
  // A second call, such as the destructor's after Esc on the bar, does nothing.
  if (!open_) return;
  closePullDown();
  windows_.showCursor();
  windows_.restoreScreen();
  windows_.screen().cursorColumn = cursorColumn_;
  windows_.screen().cursorRow = cursorRow_;
  status_.drawStatusLine();
  open_ = false;
}

void MainMenu::showTerminalScreen() {
  windows_.saveScreen();
  // Only terminalAreaBytes are copied, so the rest of the video buffer keeps what it showed.
  if (barLevel_ >= 1 && barLevel_ <= saveLevels)
    copyToScreen(windows_.savedLevel(barLevel_), windows_.screen().videoBuffer, terminalAreaBytes);
}

void MainMenu::hideTerminalScreen() { windows_.restoreScreen(); }

}  // namespace dorv
