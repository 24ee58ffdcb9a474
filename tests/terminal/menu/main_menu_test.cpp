/*
 * Runs the main menu with scripted keys on an in-memory screen and compares what it drew and which
 * command it returned. The key source copies the screen as each key is taken, so shot n shows the
 * state just before key n acts. A menu stays open between calls of choose(), so several tests call
 * it repeatedly on one object and queue the next keys in between. Most end by checking that the
 * screen, cursor and window stack are back as they were before the menu opened.
 */
#include "terminal/menu/main_menu.h"

#include "terminal/core/main_menu_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/snapshot_keys.h"

namespace dorv {
namespace {

using testing::rowText;

// The id of the command chosen, or "left" when Esc left the menu.
std::string_view chosen(int command) {
  // The left value is sorted out before the cast, because it does not stand for a row of the
  // command table.
  return command == MainMenu::left ? "left" : commandTable()[static_cast<std::size_t>(command)].id;
}

// Counts redraws of the clock and of the whole status line separately, as leaving the menu is
// expected to cause one of each.
class CountingStatus final : public StatusLineRedraw {
 public:
  void drawStatusClock() override { ++clocks; }
  void drawStatusLine() override { ++statusLines; }
  int clocks = 0;
  int statusLines = 0;
};

struct MainMenuTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  testing::SnapshotKeys keys{screen};
  Keyboard keyboard{keys};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  CountingStatus status;
  VideoBuffer terminalScreen{};

  MainMenuTest() {
    console.window(1, 1, screenColumns, 24);
    // Rows 1 to 25 get the letters 'b' to 'z', one letter a row, so a row restored in the wrong
    // place or left covered differs from the copy.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= screenColumns; ++column)
        screen.put(column, row, static_cast<uint8_t>('a' + row % 26), 0x07);
    screen.cursorColumn = 12;
    screen.cursorRow = 9;
    // Copied after the fill and before a menu exists; it is the reference for the closing checks.
    terminalScreen = screen.videoBuffer;
  }
  // The row of a screen copy that holds text, from a column.
  std::string text(std::size_t shot, int row, int from, int length) const {
    // The last column is inclusive, hence the minus 1: 57 characters from column 11 end at column
    // 67. A shot that was not taken makes at() throw instead of reading past the vector.
    return rowText(keys.shots.at(shot), row, from, from + length - 1);
  }
  bool highlighted(std::size_t shot, int column, int row) const {
    // A cell is a character byte followed by its attribute byte, so the offset plus 1 is the
    // colour to compare.
    return keys.shots.at(shot)[Screen::offsetOf(column, row) + 1] == windows.palette().select();
  }
  // Call it only once the menu is closed: an open bar or pull-down still counts in saveDepth and
  // covers part of the screen.
  void expectClosedAsFound() {
    EXPECT_EQ(screen.videoBuffer, terminalScreen);
    EXPECT_EQ(screen.cursorColumn, 12);
    EXPECT_EQ(screen.cursorRow, 9);
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(windows.saveDepth(), 0);
  }
};

TEST_F(MainMenuTest, TheBarShowsTheSixHeadingsAndEscLeavesTheScreenAsItWas) {
  keys.push(keys::esc);
  MainMenu menu(windows, status, mainMenuItems());
  EXPECT_EQ(chosen(menu.choose()), "left");
  EXPECT_FALSE(menu.isOpen());
  EXPECT_NE(text(0, 2, 7, 64).find("[ MAIN MENU ]"), std::string::npos);
  EXPECT_EQ(text(0, 4, 11, 57), "DOS     MODEM     PHONE     TRANSFER     UTIL     OPTIONS");
  EXPECT_TRUE(highlighted(0, 11, 4));
  expectClosedAsFound();
  EXPECT_EQ(status.clocks, 1);
  EXPECT_EQ(status.statusLines, 1);
}

TEST_F(MainMenuTest, EveryPullDownShowsItsItemsExactly) {
  for (std::size_t h = 0; h < mainMenuPullDowns().size(); ++h) {
    const PullDown& pullDown = mainMenuPullDowns()[h];
    SCOPED_TRACE(std::string(pullDown.heading));
    // Shots are counted from the start of each round, so the index worked out below holds only if
    // the earlier ones are dropped.
    keys.shots.clear();
    for (std::size_t i = 0; i < h; ++i) keys.push(keys::right);
    keys.push({keys::enter, keys::esc, keys::esc});
    MainMenu menu(windows, status, mainMenuItems());
    EXPECT_EQ(chosen(menu.choose()), "left");
    // The h moves to the right take shots 0 to h-1 and Enter takes shot h, still without a
    // pull-down. The first Esc takes shot h+1, with it open. For h = 2 that is shot 3.
    const std::size_t shot = h + 1;
    EXPECT_NE(text(shot, pullDown.y1, pullDown.x1, pullDown.x2 - pullDown.x1 + 1).find(pullDown.title),
              std::string::npos);
    const std::vector<MainMenuItem>& items = mainMenuItems()[h];
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const std::string_view item = items[static_cast<std::size_t>(i)].text;
      // The screen text comes back without trailing blanks, so the padding of the item is cut off
      // as well. An item of blanks alone would give npos + 1, which is 0, and so an empty string.
      EXPECT_EQ(text(shot, pullDown.itemY1 + 2 + i, pullDown.itemX1 + 2, static_cast<int>(item.size())),
                std::string(item).substr(0, std::string(item).find_last_not_of(' ') + 1));
    }
    EXPECT_TRUE(highlighted(shot, pullDown.itemX1 + 2, pullDown.itemY1 + 2));
    expectClosedAsFound();
  }
  const auto& options = mainMenuItems()[5];
  // Stops the test on a wrong count, since the next line indexes item 12 without a bounds check.
  ASSERT_EQ(options.size(), 13u);
  EXPECT_EQ(options[12].text, "Outgoing Translation Table     ");
  EXPECT_EQ(mainMenuItems()[4].at(9).text, "Choose Swaping Scheme        ");
}

TEST_F(MainMenuTest, EachItemStandsForItsCommand) {
  const std::vector<std::vector<std::string_view>> commands = {
      {"shell", "quit"},
      {"hangUp", "answerString", "initString", "sendPassword",
       "modemParameters"},
      {"dialingDirectory", "manualDial"},
      {"download", "upload"},
      {"backScroll", "screenImage", "doorwayMode", "editMacros",
       "chat", "tagFiles", "sendNextTaggedFile", "executeScript",
       "sendBreak", "swapScheme"},
      {"changeBbs", "localEcho", "switchLog", "autoTransfer",
       "suppressColor", "switchCapture", "autoBaudChange",
       "terminalSounds", "editConfiguration", "printerCapture",
       "translationUsage", "incomingTable", "outgoingTable"},
  };
  // Upper and lower case are mixed on purpose of coverage: a heading's letter has to open its
  // pull-down in either case.
  const char barLetters[] = {'d', 'M', 'p', 'T', 'u', 'O'};
  for (std::size_t h = 0; h < commands.size(); ++h) {
    MainMenu menu(windows, status, mainMenuItems());
    keys.push(static_cast<KeyWord>(barLetters[h]));
    keys.push(keys::enter);
    for (std::size_t i = 0; i < commands[h].size(); ++i) {
      // The pull-down stays open on the item last chosen, so one step down reaches the next. The
      // first item needs no step, as Enter was queued with the heading's letter.
      if (i > 0) keys.push({keys::down, keys::enter});
      EXPECT_EQ(chosen(menu.choose()), commands[h][i]) << h << " " << i;
      EXPECT_TRUE(menu.isOpen());
    }
    // The first Esc closes the pull-down, the second leaves the bar.
    keys.push({keys::esc, keys::esc});
    EXPECT_EQ(chosen(menu.choose()), "left");
    expectClosedAsFound();
  }
}

TEST_F(MainMenuTest, LeftAndRightCloseAPullDownAndOpenItsNeighbour) {
  // Four moves take shots 0 to 3 and Enter shot 4, so shot 5, taken with Left, shows UTIL open,
  // and shot 6, taken with the first Esc, shows its neighbour.
  keys.push({keys::right, keys::right, keys::right, keys::right, keys::enter, keys::left, keys::esc, keys::esc});
  MainMenu menu(windows, status, mainMenuItems());
  EXPECT_EQ(chosen(menu.choose()), "left");
  EXPECT_NE(text(5, 5, 35, 34).find("[ UTIL ]"), std::string::npos);
  // Left: the window library closes UTIL with Esc, moves the bar and opens TRANSFER.
  EXPECT_NE(rowText(keys.shots.at(6), 5).find("[ TRANSFER ]"), std::string::npos);
  EXPECT_EQ(rowText(keys.shots.at(6), 5).find("[ UTIL ]"), std::string::npos);
  expectClosedAsFound();
}

TEST_F(MainMenuTest, AUniqueHotLetterRunsItsItemAndASharedOneOnlyMoves) {
  // 'U' opens UTIL and 'b' fits one item there, so the command comes back without Enter.
  keys.push({'U', 'b'});
  MainMenu menu(windows, status, mainMenuItems());
  EXPECT_EQ(chosen(menu.choose()), "backScroll");
  keys.push({keys::esc, 'O', 'T'});
  // Needed because 'T' is shared: it moves the highlight but does not choose. This key also takes
  // the last shot, which the highlight check reads.
  keys.push(keys::enter);
  EXPECT_EQ(chosen(menu.choose()), "terminalSounds");
  // Before Enter the highlight stood on Terminal Sounds, the first of the three "T" items.
  EXPECT_TRUE(highlighted(keys.shots.size() - 1, 44, 14));
  menu.close();
  expectClosedAsFound();
}

TEST_F(MainMenuTest, ThePullDownStaysOpenWithItsSelectionAfterACommand) {
  keys.push({'M', keys::down, keys::down, keys::enter});
  MainMenu menu(windows, status, mainMenuItems());
  EXPECT_EQ(chosen(menu.choose()), "initString");
  // Taken while the pull-down is still open, so the difference at the end covers only the second
  // choice and the two closings.
  const int statusBefore = status.statusLines;
  // Enter alone gives the same command again only if the highlight stayed on the third item.
  keys.push(keys::enter);
  EXPECT_EQ(chosen(menu.choose()), "initString");
  keys.push({keys::esc});
  keys.push({keys::esc});
  EXPECT_EQ(chosen(menu.choose()), "left");
  // Closing MODEM redraws the status line, and so does leaving the menu.
  EXPECT_EQ(status.statusLines, statusBefore + 2);
  expectClosedAsFound();
}

TEST_F(MainMenuTest, CloseShutsBothMenusAtOnce) {
  keys.push({'U', 'D'});
  {
    // The inner scope ends the menu's life without Esc or close(), so its destructor has to take
    // down both the pull-down and the bar, the two saved windows counted below.
    MainMenu menu(windows, status, mainMenuItems());
    EXPECT_EQ(chosen(menu.choose()), "doorwayMode");
    EXPECT_EQ(windows.saveDepth(), 2);
  }
  expectClosedAsFound();
}

TEST_F(MainMenuTest, TheScreenImageSeesTheTerminalScreenAndNotTheMenu) {
  keys.push({'U', 'S', keys::enter});  // "S" is shared by three items: it only moves
  MainMenu menu(windows, status, mainMenuItems());
  EXPECT_EQ(chosen(menu.choose()), "screenImage");
  const VideoBuffer withMenu = screen.videoBuffer;
  menu.showTerminalScreen();
  // Compares only the first terminalAreaBytes of the buffer; what lies after them may differ while
  // the terminal screen is shown.
  EXPECT_TRUE(std::equal(screen.videoBuffer.begin(), screen.videoBuffer.begin() + terminalAreaBytes,
                         terminalScreen.begin()));
  menu.hideTerminalScreen();
  // The whole buffer is compared here, so hiding the terminal screen must bring back the bar and
  // the pull-down exactly, before close() restores the original.
  EXPECT_EQ(screen.videoBuffer, withMenu);
  menu.close();
  expectClosedAsFound();
}

}  // namespace
}  // namespace dorv
