// The main menu on F10: a bar of six headings, each opening a pull-down of the
// terminal's commands. The caller hands in the items of each pull-down; the menu
// chooses, and the caller runs the chosen command while the pull-down stays open over
// the screen, then asks the menu for the next choice, until the user leaves the menu
// with Esc.
//
//   MainMenu menu(windows, statusLine, items);
//   for (int c; (c = menu.choose()) != MainMenu::left;) {
//     run c ...;                       // Screen Image: inside showTerminalScreen()
//     if (c closes the menu || exitRequested) break;
//   }
//   // the menu closes when it goes out of scope
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "shared/window/window_library.h"
#include "terminal/common/status_line_redraw.h"

namespace dorv {

struct MainMenuItem {
  std::string_view text;  // its first letter is its hot letter
  int command;            // the caller's code for the item, 0 or more
};

inline constexpr std::size_t pullDownCount = 6;
// The items of each pull-down, in the order of the bar.
using MainMenuItems = std::array<std::vector<MainMenuItem>, pullDownCount>;

struct PullDown {
  std::string_view heading;
  std::string_view title;
  int x1, y1, x2, y2;                      // the pop-up window
  int itemX1, itemY1, itemX2, itemY2;      // the window its items are drawn in
  bool redrawsStatusLine;                  // after it closes
};

// The six pull-downs in the order of the bar; each holds up to maxPullDownItems.
const std::array<PullDown, pullDownCount>& mainMenuPullDowns();
inline constexpr std::size_t maxPullDownItems = 13;

class MainMenu {
 public:
  // What choose returns when Esc on the bar has closed the menu.
  static constexpr int left = -1;

  MainMenu(WindowLibrary& windows, StatusLineRedraw& status, const MainMenuItems& items)
      : windows_(windows), status_(status), items_(items) {}
  ~MainMenu() { close(); }
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  // Opens the bar on the first call, then runs the bar and the pull-downs until an
  // item is chosen: Enter, or a hot letter that only one item of the pull-down has
  // (a letter that several share only moves the highlight). Left and Right close a
  // pull-down and open its neighbour. The pull-down stays open and keeps its
  // selection for the next call. Returns the item's command, or left.
  int choose();

  // Closes the pull-down and the bar, puts the cursor back and redraws the status line
  // (after DoorWay Mode and a confirmed Quit, and when the menu goes out of scope).
  void close();
  bool isOpen() const { return open_; }

  // Screen Image: shows the terminal screen as it was when the menu opened, on a save
  // level of its own, so an image is taken of it and not of the menu; hideTerminalScreen
  // brings the menu back.
  void showTerminalScreen();
  void hideTerminalScreen();

 private:
  void closePullDown();

  WindowLibrary& windows_;
  StatusLineRedraw& status_;
  const MainMenuItems& items_;
  bool open_ = false;
  int barSelection_ = 1;
  int pullDown_ = 0;  // heading 1..6 of the open pull-down; 0: none
  int pullSelection_ = 1;
  int barLevel_ = 0;  // the save level holding the screen under the menu
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
};

}  // namespace dorv
