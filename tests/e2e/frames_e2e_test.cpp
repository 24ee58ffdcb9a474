// Dialog frames as the user sees them in the real dorvterm: the files tagging menu cuts
// its last item inside its right frame, and the translation editor's question keeps
// the corners of its narrow window.
#include <gtest/gtest.h>

#include <string>

#include "dorvterm_exit.h"
#include "dorvterm_screen.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;
namespace keys = terminalKeys;

struct FramesE2eTest : ::testing::Test {
  TempDir dir;
  void SetUp() override { ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir.path()), 0); }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    return o;
  }
};

TEST_F(FramesE2eTest, TheFilesTaggingMenuCutsItsLastItemInsideTheFrame) {
  PtySession pty({DORVTERM}, options());
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  pty.send(keys::alt('f'));
  ASSERT_TRUE(pty.waitForText("[ FILES TAGGING ]")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("One By One - Order")) << pty.screenText();
  for (int row = 18; row <= 20; ++row) EXPECT_EQ(pty.glyphAt(64, row), U'│') << row << "\n" << pty.screenText();
  EXPECT_EQ(pty.glyphAt(62, 19), U'C');
  EXPECT_EQ(pty.glyphAt(63, 19), U'l');
  EXPECT_EQ(pty.glyphAt(64, 17), U'╕');
  pty.send(keys::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("FILES TAGGING") == std::string::npos; }));
  exitDorvterm(pty);
}

TEST_F(FramesE2eTest, TheTranslationEditorsQuestionKeepsItsCorners) {
  PtySession pty({DORVTERM}, options());
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  // F10, the OPTIONS pull-down, its twelfth item: the incoming table's editor.
  pty.send(keys::f(10));
  ASSERT_TRUE(pty.waitForText("OPTIONS")) << pty.screenText();
  pty.send("o");
  ASSERT_TRUE(pty.waitForText("Incoming Translation Table")) << pty.screenText();
  pty.send(keys::pgDn);
  pty.send(keys::up);
  pty.send(keys::enter);
  ASSERT_TRUE(pty.waitForText("TRANSLATION TABLE ]")) << pty.screenText();
  pty.send(keys::esc);
  ASSERT_TRUE(pty.waitForText("[ QUIT AND ]")) << pty.screenText();
  EXPECT_EQ(pty.glyphAt(33, 9), U'╒') << pty.screenText();
  EXPECT_EQ(pty.glyphAt(46, 9), U'╕');
  EXPECT_EQ(pty.rowText(9).find("[ QUIT AND ]"), pty.rowText(9).find("╒[ QUIT AND ]╕") + 3)
      << "the title sits between the corners: " << pty.rowText(9);
  pty.send("n");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("TRANSLATION TABLE ]") == std::string::npos; }))
      << pty.screenText();
  // The menu may still be up: Esc until it has gone.
  ASSERT_TRUE(pty.waitUntil([&] {
    if (pty.screenText().find("MAIN MENU") == std::string::npos) return true;
    pty.send(keys::esc);
    return false;
  })) << pty.screenText();
  exitDorvterm(pty);
}

}  // namespace
}  // namespace dorv::test
