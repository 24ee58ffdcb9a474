// The main menu's items against a recorder of the key commands' functions: every item
// calls the function its key calls, Screen Image sees the terminal screen, DoorWay
// Mode and a confirmed Quit close the whole menu at once.
#include "terminal/core/main_menu_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/window/window_library.h"

namespace dorv {
namespace {

struct Recorder {
  std::vector<std::string> calls;
  bool& exitRequested;
  bool answerYes = false;
  Screen* screen = nullptr;
  std::string imageRow2;  // row 2 of the screen while the image was taken

  void record(std::string name) { calls.push_back(std::move(name)); }
  void shellCommand() { record("shellCommand"); }
  void confirmExit() {
    record("confirmExit");
    if (answerYes) exitRequested = true;
  }
  void hangUp() { record("hangUp"); }
  void sendAnswerString() { record("sendAnswerString"); }
  void sendInitString() { record("sendInitString"); }
  void sendPasswordLine() { record("sendPasswordLine"); }
  void modemParameters() { record("modemParameters"); }
  void openDialingDirectory() { record("openDialingDirectory"); }
  void manualDial() { record("manualDial"); }
  void transferMenu(TransferDirection d) {
    record(d == TransferDirection::download ? "transferMenu(download)" : "transferMenu(upload)");
  }
  void backScrollView() { record("backScrollView"); }
  void writeScreenImage(int rowsLeftOut) {
    record("writeScreenImage(" + std::to_string(rowsLeftOut) + ")");
    imageRow2.clear();
    for (int c = 1; c <= screenColumns; ++c) imageRow2 += static_cast<char>(screen->charAt(c, 2));
  }
  void toggleDoorway() { record("toggleDoorway"); }
  void editMacros() { record("editMacros"); }
  void chatMode() { record("chatMode"); }
  void fileTagMenu() { record("fileTagMenu"); }
  void sendNextTaggedFile() { record("sendNextTaggedFile"); }
  void executeScriptCommand() { record("executeScriptCommand"); }
  void sendBreak() { record("sendBreak"); }
  void swapSchemeMenu() { record("swapSchemeMenu"); }
  void changeBbs() { record("changeBbs"); }
  void toggleLocalEcho() { record("toggleLocalEcho"); }
  void toggleLog() { record("toggleLog"); }
  void toggleAutoTransfer() { record("toggleAutoTransfer"); }
  void toggleSuppressColor() { record("toggleSuppressColor"); }
  void toggleCapture() { record("toggleCapture"); }
  void toggleAutoBaudChange() { record("toggleAutoBaudChange"); }
  void toggleSound() { record("toggleSound"); }
  void showCursor() { record("showCursor"); }
  void editConfiguration() { record("editConfiguration"); }
  void drawStatusLine() { record("drawStatusLine"); }
  void togglePrinterCapture() { record("togglePrinterCapture"); }
  void translationUsageMenu() { record("translationUsageMenu"); }
  void editIncomingTable() { record("editIncomingTable"); }
  void editOutgoingTable() { record("editOutgoingTable"); }
};

class NoStatus final : public StatusLineRedraw {
 public:
  void drawStatusClock() override {}
  void drawStatusLine() override {}
};

struct MainMenuCommandsTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  NoStatus status;
  bool exitRequested = false;
  Recorder commands{{}, exitRequested, false, &screen, {}};

  MainMenuCommandsTest() {
    console.window(1, 1, screenColumns, 24);
    for (int row = 1; row <= 24; ++row)
      for (int column = 1; column <= screenColumns; ++column) screen.put(column, row, 't', 0x07);
  }
  // Opens heading h (0..5), chooses item i (0..) with Enter.
  void choose(int h, int i) {
    for (int k = 0; k < h; ++k) keys.push(keys::right);
    keys.push(keys::enter);
    for (int k = 0; k < i; ++k) keys.push(keys::down);
    keys.push(keys::enter);
  }
  void run() {
    MainMenu menu(windows, status);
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
  const std::vector<ItemCase> cases = {
      {0, 0, {"shellCommand"}},
      {0, 1, {"confirmExit"}},
      {1, 0, {"hangUp"}},
      {1, 1, {"sendAnswerString"}},
      {1, 2, {"sendInitString"}},
      {1, 3, {"sendPasswordLine"}},
      {1, 4, {"modemParameters"}},
      {2, 0, {"openDialingDirectory"}},
      {2, 1, {"manualDial"}},
      {3, 0, {"transferMenu(download)"}},
      {3, 1, {"transferMenu(upload)"}},
      {4, 0, {"backScrollView"}},
      {4, 1, {"writeScreenImage(0)"}},
      {4, 3, {"editMacros"}},
      {4, 4, {"chatMode"}},
      {4, 5, {"fileTagMenu"}},
      {4, 6, {"sendNextTaggedFile"}},
      {4, 7, {"executeScriptCommand"}},
      {4, 8, {"sendBreak"}},
      {4, 9, {"swapSchemeMenu"}},
      {5, 0, {"changeBbs"}},
      {5, 1, {"toggleLocalEcho"}},
      {5, 2, {"toggleLog"}},
      {5, 3, {"toggleAutoTransfer"}},
      {5, 4, {"toggleSuppressColor"}},
      {5, 5, {"toggleCapture"}},
      {5, 6, {"toggleAutoBaudChange"}},
      {5, 7, {"toggleSound"}},
      {5, 8, {"showCursor", "editConfiguration", "drawStatusLine"}},
      {5, 9, {"togglePrinterCapture"}},
      {5, 10, {"translationUsageMenu"}},
      {5, 11, {"editIncomingTable"}},
      {5, 12, {"editOutgoingTable"}},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(std::string(mainMenuPullDowns()[static_cast<std::size_t>(c.heading)]
                                 .items[static_cast<std::size_t>(c.item)]
                                 .text));
    commands.calls.clear();
    choose(c.heading, c.item);
    keys.push(keys::esc);  // the pull-down
    keys.push(keys::esc);  // the bar
    run();
    EXPECT_EQ(commands.calls, c.calls);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(windows.saveDepth(), 0);
  }
}

TEST_F(MainMenuCommandsTest, EachPullDownItemHasAnAction) {
  for (const PullDown& pullDown : mainMenuPullDowns())
    for (int i = 0; i < pullDown.count; ++i) {
      const MenuCommand command = pullDown.items[static_cast<std::size_t>(i)].command;
      int rows = 0;
      for (const auto& action : menuActions<Recorder>) rows += action.command == command ? 1 : 0;
      EXPECT_EQ(rows, 1) << pullDown.items[static_cast<std::size_t>(i)].text;
    }
}

TEST_F(MainMenuCommandsTest, TheItemStaysOpenForTheNextChoice) {
  choose(4, 0);            // UTIL / Back Scroll
  keys.push(keys::down);   // the pull-down kept its selection: Screen Image
  keys.push(keys::enter);
  keys.push(keys::esc);
  keys.push(keys::esc);
  run();
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"backScrollView", "writeScreenImage(0)"}));
}

TEST_F(MainMenuCommandsTest, ScreenImageIsTakenOfTheTerminalScreenNotOfTheMenu) {
  choose(4, 1);
  keys.push(keys::esc);
  keys.push(keys::esc);
  run();
  EXPECT_EQ(commands.imageRow2, std::string(screenColumns, 't'));
}

TEST_F(MainMenuCommandsTest, DoorWayModeClosesTheWholeMenuAtOnce) {
  choose(4, 2);
  keys.push(keys::esc);  // left for the terminal
  run();
  EXPECT_EQ(commands.calls, std::vector<std::string>{"toggleDoorway"});
  EXPECT_FALSE(keys.empty());
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_EQ(screen.charAt(7, 2), 't') << "the bar is gone";
}

TEST_F(MainMenuCommandsTest, QuitAnsweredYesClosesTheMenuAndNoKeepsItOpen) {
  choose(0, 1);  // answered No: the menu goes on
  keys.push(keys::esc);
  keys.push(keys::esc);
  run();
  EXPECT_EQ(commands.calls, std::vector<std::string>{"confirmExit"});
  EXPECT_FALSE(exitRequested);
  EXPECT_TRUE(keys.empty());

  commands.calls.clear();
  commands.answerYes = true;
  choose(0, 1);
  keys.push(keys::esc);
  run();
  EXPECT_EQ(commands.calls, std::vector<std::string>{"confirmExit"});
  EXPECT_TRUE(exitRequested);
  EXPECT_FALSE(keys.empty()) << "the menu returned at once";
  EXPECT_EQ(windows.saveDepth(), 0);
}

}  // namespace
}  // namespace dorv
