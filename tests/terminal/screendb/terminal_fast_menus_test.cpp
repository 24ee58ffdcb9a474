// The fast menus plugged into a whole terminal on fake parts: Alt-B through the
// keyboard dispatch chooses a database, a code from the line draws its stored screen
// through the receive chain before the bytes behind it, and the board's erase-display
// after a full screen is swallowed once.
#include "terminal/screendb/fast_menus.h"

#include "platform/pc/scan_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "terminal/core/terminal_rig.h"
#include "terminal/screendb/fast_menu_code.h"
#include "terminal/screendb/screen_db_builder.h"

namespace dorv::test {
namespace {

constexpr KeyWord altB = extendedKey(scan::altB);
constexpr uint32_t menuKey = 0x00C0FFEE;

// Row r holds the letter 'A' + r - 1 in yellow on blue; row 25 holds '#', which must
// never reach the screen.
VideoBuffer menuImage() {
  VideoBuffer image{};
  for (int row = 1; row <= screenRows; ++row)
    for (int column = 1; column <= screenColumns; ++column) {
      const std::size_t at = Screen::offsetOf(column, row);
      image[at] = row == screenRows ? '#' : static_cast<uint8_t>('A' + row - 1);
      image[at + 1] = 0x1E;
    }
  return image;
}

std::string codeFor(uint32_t key) {
  const FastMenuCode code = FastMenuCode::forKey(key);
  return {code.bytes.begin(), code.bytes.end()};
}

struct TerminalFastMenusTest : ::testing::Test {
  TerminalRig rig;

  // The config is filled in before start() is called. The path is relative, so the databases land
  // in a directory below the current one, where addDatabase() writes them too.
  void SetUp() override {
    rig.config.bbsDataPath = "boards";
    rig.config.logOn = true;
    std::filesystem::create_directory("boards");
  }
  // Mode 1 stores a full screen and mode 0 an overlay. The same key and image serve for both.
  void addDatabase(const std::string& name, uint8_t mode = 1) {
    ScreenDbBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.add(menuKey, mode, menuImage(), error)) << error;
    ASSERT_TRUE(builder.write("boards/" + name, error)) << error;
  }
  // The carrier is raised first, so the terminal comes up with a live line. Without a search of
  // its own a test uses the rig's default, which finds the files under boards.
  void start(FileSearch* search = nullptr) {
    rig.line.setCarrier(true);
    rig.fileSearch = search;
    ASSERT_TRUE(rig.start().running);
    rig.settle();
  }
  bool rowIs(int row, char letter, uint8_t attribute) const {
    for (int column = 1; column <= screenColumns; ++column)
      if (rig.screen.charAt(column, row) != static_cast<uint8_t>(letter) || rig.screen.attrAt(column, row) != attribute)
        return false;
    return true;
  }
  // Stops before row 25, whose # must not appear. Each row is compared over its full width in both
  // character and attribute.
  bool storedScreenShown() const {
    for (int row = 1; row < screenRows; ++row)
      if (!rowIs(row, static_cast<char>('A' + row - 1), 0x1E)) return false;
    return true;
  }
  std::string log() const { return TerminalRig::read("Dorvane.Log"); }
  FastMenus& menus() { return rig.terminal->fastMenus(); }
  bool clearAllowed() { return rig.terminal->screenWriter().clearAllowed(); }
};

TEST_F(TerminalFastMenusTest, AltBChoosesTheDatabaseAndTheBoardsCodeDrawsItsScreenAtOnce) {
  addDatabase("DEMO");
  start();
  // Both keys are queued before the terminal runs. The Enter is there for the window that Alt-B
  // opens when a single database is found.
  rig.keys.push(altB);
  rig.keys.push(keys::enter);  // "Only DEMO Found"
  rig.settle();
  EXPECT_EQ(rig.terminal->call().bbsName, "DEMO");
  EXPECT_EQ(rig.terminal->call().bbsBasePath, "boards/DEMO");
  // Index 57 is column 58. The name is padded with blanks, so leftovers of a longer name would
  // show here.
  EXPECT_EQ(rig.row(25).substr(57, 9), "DEMO     ") << rig.row(25);
  EXPECT_NE(log().find("  Changing To: DEMO BBS\n"), std::string::npos) << log();

  // The code arrives ahead of the board's own copy of the menu.
  const std::string statusLine = rig.row(25);
  // Text and code come in one delivery, and the full screen then covers the text, which is why row
  // 1 can be checked for its letter.
  rig.line.deliver("Some text first\r\n" + codeFor(menuKey));
  rig.settle();
  ASSERT_TRUE(storedScreenShown()) << rig.screenText();
  EXPECT_EQ(menus().lastLookup(), LookupOutcome::shown);
  EXPECT_EQ(rig.row(25), statusLine) << "row 25 of a stored screen is never shown";
  EXPECT_FALSE(clearAllowed());

  // The board's erase-display before its copy is swallowed; the next one clears.
  rig.line.deliver("\x1B[2J");
  rig.settle();
  EXPECT_TRUE(storedScreenShown()) << rig.screenText();
  EXPECT_TRUE(clearAllowed());
  rig.line.deliver("\x1B[2J");
  rig.settle();
  EXPECT_TRUE(rowIs(1, ' ', 0x07)) << rig.screenText();
}

TEST_F(TerminalFastMenusTest, OverlayFillsOnlyTheBlankCellsAndLeavesClearAllowed) {
  addDatabase("DEMO", 0);
  start();
  rig.keys.push(altB);
  rig.keys.push(keys::enter);
  rig.settle();
  // The clear and the move to 1,1 give a known start. Board fills columns 1 to 5, so the overlay's
  // first letters appear in columns 6 and 7.
  rig.line.deliver("\x1B[2J\x1B[1;1HBoard" + codeFor(menuKey));
  rig.settle();
  EXPECT_EQ(rig.row(1).substr(0, 7), "BoardAA") << rig.screenText();
  EXPECT_TRUE(rowIs(2, 'B', 0x1E)) << rig.screenText();
  // Unlike a full screen, an overlay must leave the next erase-display working, or text the board
  // meant to remove would stay.
  EXPECT_TRUE(clearAllowed());
}

TEST_F(TerminalFastMenusTest, WithoutAChosenDatabaseACodeLeavesNothingOnTheScreen) {
  // The file exists, so it is the missing choice and not a missing database that keeps the code
  // from being looked up.
  addDatabase("DEMO");
  start();
  rig.line.deliver("\x1B[2J" + codeFor(menuKey));
  rig.settle();
  // An empty result means that no lookup took place; with the detector running, the outcome would
  // have been noDatabase.
  EXPECT_EQ(menus().lastLookup(), std::nullopt) << "with no database the detector is out of the chain";
  EXPECT_TRUE(rowIs(1, ' ', 0x07)) << "the code erases itself: " << rig.screenText();
  EXPECT_TRUE(clearAllowed());
}

TEST_F(TerminalFastMenusTest, EscInTheListLeavesNoDatabaseAndIsLoggedToo) {
  addDatabase("ONE");
  // With two databases Alt-B has a real list to show, and Esc leaves it without a choice.
  addDatabase("TWO");
  start();
  rig.terminal->call().bbsName = "OLD";
  rig.keys.push(altB);
  rig.keys.push(keys::esc);
  rig.settle();
  // Esc does not keep the earlier choice: the name is emptied and the path falls back to the bare
  // directory. The log line still appears, with nothing between its two blanks.
  EXPECT_EQ(rig.terminal->call().bbsName, "");
  EXPECT_EQ(rig.terminal->call().bbsBasePath, "boards/");
  EXPECT_NE(log().find("  Changing To:  BBS\n"), std::string::npos) << log();
  rig.line.deliver(codeFor(menuKey));
  rig.settle();
  EXPECT_EQ(menus().lastLookup(), std::nullopt) << "with no database the detector is out of the chain";
}

TEST_F(TerminalFastMenusTest, TheDialingEngineSetsTheEntrysDatabaseCutToEightCharacters) {
  start();
  // Thirteen characters go in, and the first eight are used for the name and the path alike.
  rig.terminal->fastMenus().setDatabase("LONGBOARDNAME");
  EXPECT_EQ(rig.terminal->call().bbsName, "LONGBOAR");
  EXPECT_EQ(rig.terminal->call().bbsBasePath, "boards/LONGBOAR");
}

// A directory search that fails after it has found names.
class BreakingSearch final : public FileSearch {
 public:
  // Returning 0 means that a name was found.
  int findFirst(std::string_view, std::string& name) override {
    name = "ONE.zhd";
    return 0;
  }
  int findNext(std::string& name) override {
    // The first call adds a second name and later calls return 5, so the failure comes when the
    // list is already partly filled.
    if (++calls_ == 1) {
      name = "TWO.zhd";
      return 0;
    }
    return 5;
  }

 private:
  int calls_ = 0;
};

TEST_F(TerminalFastMenusTest, ASearchThatBreaksDownPartWayEndsTheTerminal) {
  BreakingSearch search;
  start(&search);
  rig.keys.push(altB);
  // The blank dismisses the error window. The names found so far are not offered; the terminal
  // asks to exit instead.
  rig.keys.pushText(" ");  // after "Dos Error !!!"
  rig.settle();
  EXPECT_TRUE(rig.terminal->state().exitRequested);
}

TEST_F(TerminalFastMenusTest, ACodeBegunBeforeTheDatabaseIsChosenIsNotLookedUp) {
  addDatabase("DEMO");
  start();
  const std::string code = codeFor(menuKey);
  // With no database chosen the detector is out of the chain and does not see these six bytes.
  rig.line.deliver(code.substr(0, 6));
  rig.settle();
  rig.terminal->fastMenus().setDatabase("DEMO");
  // The rest arrives with the detector in place, but the tail of a code is no match by itself.
  rig.line.deliver(code.substr(6));
  rig.settle();
  EXPECT_EQ(menus().lastLookup(), std::nullopt);
  // The failed tail must not spoil what follows: a whole code on a new line is recognised and
  // drawn.
  rig.line.deliver("\r\n" + code);
  rig.settle();
  EXPECT_EQ(menus().lastLookup(), LookupOutcome::shown);
  EXPECT_TRUE(storedScreenShown()) << rig.screenText();
}

}  // namespace
}  // namespace dorv::test
