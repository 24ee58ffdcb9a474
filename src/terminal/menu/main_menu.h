// The main menu on F10: a bar of six headings, each opening a pull-down of the
// terminal's commands. The menu chooses; the caller runs the chosen command through
// the same operations as its key while the pull-down stays open over the screen, then
// asks the menu for the next choice, until the user leaves the menu with Esc.
//
//   MainMenu menu(windows, statusLine);
//   for (MenuCommand c; (c = menu.choose()) != MenuCommand::none;) {
//     run c ...;                       // Screen Image: inside showTerminalScreen()
//     if (c == MenuCommand::doorwayMode || exitRequested) break;   // both menus close
//   }
//   // the menu closes when it goes out of scope; then lastScanCode = 255
#pragma once

#include <array>
#include <string_view>

#include "shared/window/window_library.h"
#include "terminal/common/status_line_redraw.h"

namespace dorv {

enum class MenuCommand {
  none,  // the menu was left with Esc
  // DOS
  shell, quit,
  // MODEM
  hangUp, answerString, initString, sendPassword, modemParameters,
  // PHONE
  dialingDirectory, manualDial,
  // TRANSFER
  download, upload,
  // UTIL
  backScroll, screenImage, doorwayMode, macros, chat, tagFiles, sendNextTaggedFile, executeScript, sendBreak,
  swapScheme,
  // OPTIONS
  changeBbs, localEcho, switchLog, autoTransfer, suppressColor, switchCapture, autoBaudChange, terminalSounds,
  editConfiguration, togglePrinterCapture, translationUsage, incomingTable, outgoingTable,
};

struct MainMenuItem {
  std::string_view text;  // its first letter is its hot letter
  MenuCommand command;
};

struct PullDown {
  std::string_view heading;
  std::string_view title;
  int x1, y1, x2, y2;                      // the pop-up window
  int itemX1, itemY1, itemX2, itemY2;      // the window its items are drawn in
  bool redrawsStatusLine;                  // after it closes
  int count;
  std::array<MainMenuItem, 13> items;
};

// The six pull-downs in the order of the bar.
const std::array<PullDown, 6>& mainMenuPullDowns();

class MainMenu {
 public:
  MainMenu(WindowLibrary& windows, StatusLineRedraw& status) : windows_(windows), status_(status) {}
  ~MainMenu() { close(); }
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  // Opens the bar on the first call, then runs the bar and the pull-downs until an
  // item is chosen: Enter, or a hot letter that only one item of the pull-down has
  // (a letter that several share only moves the highlight). Left and Right close a
  // pull-down and open its neighbour. The pull-down stays open and keeps its
  // selection for the next call. none when Esc on the bar has closed the menu.
  MenuCommand choose();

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
  bool open_ = false;
  int barSelection_ = 1;
  int pullDown_ = 0;  // heading 1..6 of the open pull-down; 0: none
  int pullSelection_ = 1;
  int barLevel_ = 0;  // the save level holding the screen under the menu
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
};

}  // namespace dorv
