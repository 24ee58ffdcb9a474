// The command table as data: what the keys, the menu and the help screen read from it
// must each be unambiguous.
#include "terminal/core/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/pc/scan_codes.h"
#include "terminal/core/main_menu_commands.h"

namespace dorv {
namespace {

// A repeated id makes insert report false, which names the duplicate. commandNamed must hand back
// the address of the row itself, so pointers are compared.
TEST(CommandTable, EveryRowHasAnIdOfItsOwnAndABody) {
  std::set<std::string_view> ids;
  for (const Command& command : commandTable()) {
    EXPECT_FALSE(command.id.empty());
    EXPECT_TRUE(ids.insert(command.id).second) << command.id << " twice";
    EXPECT_NE(command.run, nullptr) << command.id;
    EXPECT_EQ(commandNamed(command.id), &command);
  }
  EXPECT_EQ(commandNamed("noSuchCommand"), nullptr);
}

TEST(CommandTable, AScanCodeRunsOneCommandAtMost) {
  for (int code = 1; code < 256; ++code) {
    int rows = 0;
    for (const Command& command : commandTable())
      rows += command.keys.first != 0 && code >= command.keys.first && code <= command.keys.last;
    EXPECT_LE(rows, 1) << "scan code " << code;
    EXPECT_EQ(commandOfKey(static_cast<uint8_t>(code)) != nullptr, rows == 1) << code;
  }
  EXPECT_EQ(commandOfKey(scan::altX)->id, "quit");
  EXPECT_EQ(commandOfKey(scan::alt0)->id, "sendMacro");
  EXPECT_EQ(commandOfKey(scan::up), nullptr) << "a cursor key is for the board";
}

TEST(CommandTable, HelpRowsEachHaveAPlaceOfTheirOwn) {
  // Two commands may share a row if they take different halves, so the pair is the key. Commands
  // with row 0 have no place and are skipped.
  std::set<std::pair<int, CommandHelp::Half>> places;
  for (const Command& command : commandTable()) {
    if (command.help.row == 0) continue;
    EXPECT_GE(command.help.row, 6) << command.id;
    EXPECT_LE(command.help.row, 21) << command.id;
    EXPECT_TRUE(places.insert({command.help.row, command.help.half}).second) << command.id;
  }
}

TEST(CommandTable, ThePullDownsHoldTheirItemsInTableOrder) {
  const MainMenuItems& items = mainMenuItems();
  // The tour in the dialog frames test walks the same six counts, so adding an item to a pull-down
  // changes both lists.
  const std::size_t counts[] = {2, 5, 2, 2, 10, 13};
  for (std::size_t h = 0; h < items.size(); ++h) {
    EXPECT_EQ(items[h].size(), counts[h]) << "pull-down " << h + 1;
    for (std::size_t i = 0; i < items[h].size(); ++i) {
      // An item's command is an index into the table, so strictly rising indices mean table order
      // and no item twice.
      const Command& command = commandTable()[static_cast<std::size_t>(items[h][i].command)];
      EXPECT_EQ(command.menu.text, items[h][i].text);
      if (i > 0) {
        EXPECT_GT(items[h][i].command, items[h][i - 1].command);
      }
    }
  }
}

}  // namespace
}  // namespace dorv
