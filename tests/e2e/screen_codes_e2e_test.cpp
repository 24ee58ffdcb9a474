// dorvterm in a pseudo-terminal calling the demo board's pages of current screen codes:
// each page's screen cell for cell (text and colours) as the host terminal shows it,
// and the answers the terminal sent back to the board's probes.
#include <gtest/gtest.h>

#include <string>

#include "demo_board_call.h"
#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

// ANSI palette indexes as the host terminal gets them (PC blue is ANSI 4, and so on).
constexpr int ansiBlack = 0, ansiRed = 1, ansiGreen = 2, ansiBlue = 4, ansiMagenta = 5, ansiCyan = 6,
              ansiGrey = 7;
// Added to a palette index it gives the bright half of the sixteen colours: yellow is 3 + 8 = 11.
constexpr int bright = 8;

// Each test gets a new fixture, so its own board, directory and session. A test runs call() first,
// because pty is null until then, and then open() for the page it reads.
class ScreenCodesE2e : public ::testing::Test {
 protected:
  // Calls the board, with more lines for dorvterm.ports when given.
  void call(const std::string& portsLines = {}) {
    // The configuration and ports file have to be in the working directory before the session
    // below starts dorvterm there.
    ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir.path()), 0);
    dir.write("dorvterm.ports", modemPortsTo(board) + portsLines);
    PtyOptions options;
    options.workingDirectory = dir.path();
    pty = std::make_unique<PtySession>(std::vector<std::string>{DORVTERM}, options);
    ASSERT_NO_FATAL_FAILURE(dialDemoBoard(*pty));
  }
  void open(const std::string& key, const std::string& shows) {
    pty->send(key);
    ASSERT_TRUE(pty->waitForText(shows)) << pty->screenText();
    // The awaited text may be on screen while the rest of the page is still coming. The cursor
    // resting on the command prompt's row shows that the page is complete and its cells can be
    // read.
    ASSERT_TRUE(pty->waitUntil([&] { return pty->rowText(pty->cursorRow()).starts_with("Command"); }))
        << pty->screenText();
  }
  // A cell without a palette index gives -1, which equals none of the constants above, so a
  // default colour fails a comparison instead of passing as black.
  int fg(int column, int row) const { return pty->cellAt(column, row).foreground.index.value_or(-1); }
  int bg(int column, int row) const { return pty->cellAt(column, row).background.index.value_or(-1); }

  DemoBoardProcess board;
  TempDir dir;
  std::unique_ptr<PtySession> pty;
};

TEST_F(ScreenCodesE2e, EditingMovingStringsWrapAndRegion) {
  call();
  open("&", "Below the region");
  // Element row - 1 is screen row row, and rows end at their last drawn character. The letters
  // mark columns: G is in column 10, the backquote in 20 and d in 60. With wrap off, a, b and f
  // fill columns 78 to 80, where each further character replaces the last cell.
  const std::string rows[] = {
      "Editing codes",
      "DCH: ABCD",
      "ICH: AB  CD",
      "ECH: AB  CD",
      "REP: ==========",
      "CHA:     G         `",
      "VPA:" + std::string(55, ' ') + "d",
      "CPL",
      "CNL            Z",
      "",
      "line one",
      "line three",
      "Saved:here",
      "RI",
      "         IND",
      "NEL",
      "Strings:[ok]",
      "Wrap off:" + std::string(68, ' ') + "abf",
      "hot",
      "",
      "r2",
      "r3",
      "Below the region",
  };
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(pty->rowText(row), rows[row - 1]) << "row " << row;
  EXPECT_EQ(pty->rowText(24), "Command (M = menu):");
  EXPECT_EQ(fg(1, 1), ansiGrey) << "the reset's colours";
  EXPECT_EQ(bg(1, 1), ansiBlack);
  EXPECT_EQ(bg(1, 19), ansiRed);
  EXPECT_TRUE(pty->cellAt(1, 19).blink) << "blink without iCE colours";
  leaveDorvterm(*pty);
}

TEST_F(ScreenCodesE2e, TodaysColoursAsTheNearestPcColours) {
  call();
  open("*", "UNREV");
  EXPECT_EQ(pty->rowText(2), "blue yellow green");
  EXPECT_EQ(fg(1, 2), ansiBlue);
  EXPECT_EQ(fg(6, 2), 3 + bright) << "yellow";
  EXPECT_EQ(bg(13, 2), ansiGreen);
  EXPECT_EQ(fg(1, 3), ansiMagenta + bright);
  EXPECT_EQ(bg(9, 3), ansiRed);
  EXPECT_EQ(fg(1, 4), ansiRed + bright);
  EXPECT_EQ(bg(12, 4), ansiGrey) << "a bright background without iCE colours is the normal one";
  EXPECT_EQ(pty->rowText(5), "[      ]") << "concealed";
  // Concealed text reads as blanks but keeps its background, so a cell between the brackets is
  // tested.
  EXPECT_EQ(bg(4, 5), ansiBlue);
  EXPECT_EQ(pty->rowText(6), "REVUNREV");
  EXPECT_EQ(fg(1, 6), ansiBlack);
  EXPECT_EQ(bg(1, 6), ansiCyan);
  EXPECT_EQ(fg(4, 6), ansiCyan) << "reverse off: cyan on black";
  EXPECT_EQ(bg(4, 6), ansiBlack);
  EXPECT_EQ(pty->rowText(7), "ice");
  EXPECT_EQ(bg(1, 7), ansiBlue + bright) << "iCE colours: a bright background";
  EXPECT_FALSE(pty->cellAt(1, 7).blink);
  leaveDorvterm(*pty);
}

TEST_F(ScreenCodesE2e, IceColoursFromTheStartWhenThePortsFileSaysSo) {
  call("ICE COLORS = on\n");
  open("&", "Below the region");
  EXPECT_EQ(pty->rowText(19), "hot");
  // The same cell as in the first test: there red with blink, here 1 + 8 = 9 and steady, since iCE
  // colours turn the blink attribute into a bright background.
  EXPECT_EQ(bg(1, 19), ansiRed + bright);
  EXPECT_FALSE(pty->cellAt(1, 19).blink);
  leaveDorvterm(*pty);
}

TEST_F(ScreenCodesE2e, ProbesAreAnsweredAndEraseReachesTheCursor) {
  call();
  open("+", "Answers:");
  EXPECT_EQ(pty->rowText(1), "Answers: ESC[?1;0c ESC[0n");
  EXPECT_EQ(pty->rowText(3), "") << "erased from the window's start";
  // The erase takes the cursor's own cell too: 5 blanks and 35 Bs make up the 40 columns that the
  // untouched row of Cs still shows.
  EXPECT_EQ(pty->rowText(4), "     " + std::string(35, 'B'));
  EXPECT_EQ(pty->rowText(5), std::string(40, 'C'));
  leaveDorvterm(*pty);
}

}  // namespace
}  // namespace dorv::test
