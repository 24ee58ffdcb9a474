// dorvterm in a pseudo-terminal playing the demo board's ANSI music page through the
// record:FILE speaker: each note's frequency and ticks in the file, nothing of the music
// strings on the screen, the text after a foreground note once it has played, and the
// board's next page shown while a long background tune is still playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_board_call.h"
#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"

namespace dorv::test {
namespace {

TEST(MusicE2e, TheBoardsTunesPlayNoteByNoteWhileTheCallGoesOn) {
  DemoBoardProcess board;
  TempDir dir;
  ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir.path()), 0);
  dir.write("dorvterm.ports", "COM1 = modem\nSPEAKER = record:tones.txt\nDIAL 555-1234 = 127.0.0.1:" +
                                  std::to_string(board.port()) + "\n");
  PtyOptions options;
  options.workingDirectory = dir.path();
  PtySession pty({DORVTERM}, options);
  ASSERT_NO_FATAL_FAILURE(dialDemoBoard(pty));

  pty.send("j");
  ASSERT_TRUE(pty.waitForText("A long tune plays.")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return linesOf(dir.readText("tones.txt")).size() >= 7; }))
      << dir.readText("tones.txt");
  // C E G C in eighths at tempo 240 (109 ms sounding: 2 ticks), the foreground D, the
  // E of the classic form, then the first whole note of the slow tune (6562 ms: 119
  // ticks).
  const std::vector<std::string> first = {"1046 2", "1319 2", "1568 2", "2093 2", "1175 2", "1319 2", "262 119"};
  EXPECT_EQ(linesOf(dir.readText("tones.txt")), first);
  EXPECT_EQ(pty.rowText(1), "ANSI music");
  EXPECT_EQ(pty.rowText(2), "Notes on their way");
  EXPECT_EQ(pty.rowText(3), "A long tune plays.");
  EXPECT_EQ(pty.rowText(4), "");
  EXPECT_EQ(pty.rowText(5), "Command (M = menu):");

  // The slow tune has 15 s still to play; the board's next page comes meanwhile.
  pty.send("i");
  ASSERT_TRUE(pty.waitForText("Terminal type")) << pty.screenText();
  EXPECT_LT(linesOf(dir.readText("tones.txt")).size(), 9u) << dir.readText("tones.txt");
  leaveDorvterm(pty);
}

}  // namespace
}  // namespace dorv::test
