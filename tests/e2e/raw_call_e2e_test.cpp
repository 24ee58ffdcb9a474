// dorvterm in a pseudo-terminal calling the demo board in its raw TCP mode through a
// raw:// number of the built-in modem's phonebook: 255s and a CR NUL reach the screen
// as sent, and the Enter key and a typed 255 reach the board as single bytes, where a
// Telnet layer would fold the CR NUL and double the 255s.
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

// The row that holds text, or 0.
int rowWith(const PtySession& pty, const std::string& text) {
  for (int row = 1; row <= 24; ++row)
    if (pty.rowText(row).find(text) != std::string::npos) return row;
  return 0;
}

TEST(RawCallE2e, BytesPassUnchangedBothWays) {
  DemoBoardProcess board({"--raw"});
  TempDir dir;
  ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir.path()), 0);
  dir.write("dorvterm.ports", "COM1 = modem\nDIAL 555-7000 = raw://127.0.0.1:" + std::to_string(board.port()) + "\n");
  PtyOptions options;
  options.workingDirectory = dir.path();
  PtySession pty({DORVTERM}, options);
  ASSERT_NO_FATAL_FAILURE(dialDemoBoard(pty, "555-7000"));

  pty.send("v");
  ASSERT_TRUE(pty.waitForText("Type bytes; q ends.")) << pty.screenText();
  // 255 255 as two glyphs of FFh, shown as no-break spaces.
  const int ffRow = rowWith(pty, "FF FF:");
  ASSERT_GT(ffRow, 0) << pty.screenText();
  EXPECT_EQ(pty.glyphAt(7, ffRow), U'\u00A0');
  EXPECT_EQ(pty.glyphAt(8, ffRow), U'\u00A0');
  EXPECT_EQ(pty.glyphAt(9, ffRow), U'|');
  // CR goes back to column 1, where the NUL is drawn (a blank) and the bar after it.
  EXPECT_EQ(pty.rowText(ffRow + 1), " | NUL:") << pty.screenText();

  // Enter and a typed FFh (the no-break space's glyph), each one byte on the line.
  pty.send("\r\xc2\xa0q");
  ASSERT_TRUE(pty.waitForText("0D FF")) << pty.screenText();
  EXPECT_EQ(pty.rowText(rowWith(pty, "0D")), "0D FF") << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
  leaveDorvterm(pty);
}

}  // namespace
}  // namespace dorv::test
