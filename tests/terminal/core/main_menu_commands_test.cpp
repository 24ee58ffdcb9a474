// The main menu's items against a recorder of the table's commands: every item runs
// the command its key runs, Screen Image sees the terminal screen, DoorWay Mode and a
// confirmed Quit close the whole menu at once.
#include "terminal/core/main_menu_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "recording_commands.h"
#include "shared/window/window_library.h"

namespace dorv {
namespace {

// MainMenu takes a status redraw, and these empty ones keep status drawing out of the screen the
// tests read.
class NoStatus final : public StatusLineRedraw {
 public:
  void drawStatusClock() override {}
  void drawStatusLine() override {}
};

// Each test queues its keys first and then calls run(), which lets the menu read them until it
// closes. Screen and keys are declared ahead of the console, keyboard and windows because those
// are built from them.
struct MainMenuCommandsTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  NoStatus status;
  // Raised only by the recorder's callback and not lowered by run(), so a second run in one test
  // starts with what the first left.
  bool exitRequested = false;
  bool answerYes = false;    // what Quit's question is answered
  std::string imageRow2;     // row 2 of the screen while the image was taken
  RecordingCommands commands;

  MainMenuCommandsTest() {
    // The callback runs inside the command, before its id is recorded, so a Yes to Quit is already
    // in exitRequested when the command returns to runMainMenu.
    commands.onCall = [this](const std::string& id) {
      if (id == "quit" && answerYes) exitRequested = true;
      if (id != "screenImage") return;
      imageRow2.clear();
      for (int c = 1; c <= screenColumns; ++c) imageRow2 += static_cast<char>(screen.charAt(c, 2));
    };
    console.window(1, 1, screenColumns, 24);
    // A terminal screen full of 't' makes a menu that still covers a cell, or did not restore it,
    // show up as another character.
    for (int row = 1; row <= 24; ++row)
      for (int column = 1; column <= screenColumns; ++column) screen.put(column, row, 't', 0x07);
  }
  // Opens heading h (0..5), chooses item i (0..) with Enter.
  void choose(int h, int i) {
    // The keys count from the first heading and first item, where each run's new menu begins:
    // choose(4, 1) queues Right four times, Enter, Down once, Enter.
    for (int k = 0; k < h; ++k) keys.push(keys::right);
    keys.push(keys::enter);
    for (int k = 0; k < i; ++k) keys.push(keys::down);
    keys.push(keys::enter);
  }
  void run() {
    MainMenu menu(windows, status, mainMenuItems());
    runMainMenu(menu, commands, exitRequested);
    EXPECT_FALSE(menu.isOpen());
  }
};

struct ItemCase {
  int heading;
  int item;
  std::vector<std::string> calls;
};

TEST_F(MainMenuCommandsTest, EveryItemCallsTheCommandOfItsKey) {
  // Item 2 of heading 4, DoorWay Mode, is left out because it closes the menu itself and would
  // leave the two Esc keys unread. Quit can stay since answerYes is false.
  const std::vector<ItemCase> cases = {
      {0, 0, {"shell"}},
      {0, 1, {"quit"}},
      {1, 0, {"hangUp"}},
      {1, 1, {"answerString"}},
      {1, 2, {"initString"}},
      {1, 3, {"sendPassword"}},
      {1, 4, {"modemParameters"}},
      {2, 0, {"dialingDirectory"}},
      {2, 1, {"manualDial"}},
      {3, 0, {"download"}},
      {3, 1, {"upload"}},
      {4, 0, {"backScroll"}},
      {4, 1, {"screenImage"}},
      {4, 3, {"editMacros"}},
      {4, 4, {"chat"}},
      {4, 5, {"tagFiles"}},
      {4, 6, {"sendNextTaggedFile"}},
      {4, 7, {"executeScript"}},
      {4, 8, {"sendBreak"}},
      {4, 9, {"swapScheme"}},
      {5, 0, {"changeBbs"}},
      {5, 1, {"localEcho"}},
      {5, 2, {"switchLog"}},
      {5, 3, {"autoTransfer"}},
      {5, 4, {"suppressColor"}},
      {5, 5, {"switchCapture"}},
      {5, 6, {"autoBaudChange"}},
      {5, 7, {"terminalSounds"}},
      {5, 8, {"editConfiguration"}},
      {5, 9, {"printerCapture"}},
      {5, 10, {"translationUsage"}},
      {5, 11, {"incomingTable"}},
      {5, 12, {"outgoingTable"}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(std::string(mainMenuItems()[static_cast<std::size_t>(c.heading)]
                                 .at(static_cast<std::size_t>(c.item))
                                 .text));
    // One recorder serves all the cases, so the last case's calls must go before the next is
    // compared.
    commands.calls.clear();
    commands.asked.clear();
    choose(c.heading, c.item);
    keys.push(keys::esc);  // the pull-down
    keys.push(keys::esc);  // the bar
    run();
    EXPECT_EQ(commands.calls, c.calls);
    // This stops the test before asked[0] is read from an empty list.
    ASSERT_EQ(commands.asked.size(), 1u);
    EXPECT_EQ(commands.asked[0].from, CommandCall::From::menu);
    EXPECT_NE(commands.asked[0].menu, nullptr);
    // Both Esc keys were needed, which shows that the command left the pull-down and the bar open.
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(windows.saveDepth(), 0);
  }
}

TEST_F(MainMenuCommandsTest, TheItemStaysOpenForTheNextChoice) {
  choose(4, 0);            // UTIL / Back Scroll
  keys.push(keys::down);   // the pull-down kept its selection: Screen Image
  keys.push(keys::enter);
  keys.push(keys::esc);
  keys.push(keys::esc);
  run();
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"backScroll", "screenImage"}));
}

TEST_F(MainMenuCommandsTest, ScreenImageIsTakenOfTheTerminalScreenNotOfTheMenu) {
  choose(4, 1);
  keys.push(keys::esc);
  keys.push(keys::esc);
  run();
  // The menu's bar lies on row 2, so a full row of 't' means it was taken off before the command
  // ran.
  EXPECT_EQ(imageRow2, std::string(screenColumns, 't'));
}

TEST_F(MainMenuCommandsTest, DoorWayModeClosesTheWholeMenuAtOnce) {
  choose(4, 2);
  keys.push(keys::esc);  // left for the terminal
  run();
  EXPECT_EQ(commands.calls, std::vector<std::string>{"doorwayMode"});
  // The Esc still waiting proves that no key was read after the command.
  EXPECT_FALSE(keys.empty());
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_EQ(screen.charAt(7, 2), 't') << "the bar is gone";
}

TEST_F(MainMenuCommandsTest, QuitAnsweredYesClosesTheMenuAndNoKeepsItOpen) {
  choose(0, 1);  // answered No: the menu goes on
  keys.push(keys::esc);
  keys.push(keys::esc);
  run();
  EXPECT_EQ(commands.calls, std::vector<std::string>{"quit"});
  EXPECT_FALSE(exitRequested);
  EXPECT_TRUE(keys.empty());

  // The second half relies on exitRequested still being false from the No above; only the recorded
  // calls need clearing.
  commands.calls.clear();
  answerYes = true;
  choose(0, 1);
  keys.push(keys::esc);
  run();
  EXPECT_EQ(commands.calls, std::vector<std::string>{"quit"});
  EXPECT_TRUE(exitRequested);
  EXPECT_FALSE(keys.empty()) << "the menu returned at once";
  EXPECT_EQ(windows.saveDepth(), 0);
}

}  // namespace
}  // namespace dorv
