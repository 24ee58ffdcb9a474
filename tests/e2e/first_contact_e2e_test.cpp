// What a new user meets first, with the real programs in a pseudo-terminal: dorvterm's
// usage (--help, -h) printed without touching anything, the hint to dorvcfg when there
// is no configuration, and dorvscom saying what is wrong with a line it cannot compile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;

PtyOptions in(const TempDir& dir) {
  PtyOptions o;
  o.workingDirectory = dir.path();
  return o;
}

bool emptyDirectory(const TempDir& dir) { return std::filesystem::is_empty(dir.path()); }

TEST(FirstContactE2e, HelpPrintsTheUsageAndTouchesNothing) {
  for (const char* asked : {"--help", "-h"}) {
    TempDir dir;
    PtySession pty({DORVTERM, asked}, in(dir));
    auto status = pty.waitForExit(5000ms);
    ASSERT_TRUE(status) << pty.screenText();
    EXPECT_TRUE(status->exited(0)) << asked;
    EXPECT_TRUE(pty.waitForText("usage: dorvterm [ENTRY...]", 500ms)) << pty.screenText();
    EXPECT_TRUE(pty.waitForText("(1 to 100)", 100ms)) << pty.screenText();
    for (const char* file : {"dorvterm.cfg", "dorvterm.ports", "dorvterm.mac", "Dorvkeym.in", "NAME.FON"})
      EXPECT_NE(pty.screenText().find(file), std::string::npos) << file << "\n" << pty.screenText();
    EXPECT_FALSE(pty.altScreen());
    EXPECT_TRUE(pty.modesRestored());
    EXPECT_TRUE(emptyDirectory(dir)) << asked << ": no phone file, no log, no configuration";
  }
  // Beside entry numbers too.
  TempDir dir;
  PtySession pty({DORVTERM, "3", "--help"}, in(dir));
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status && status->exited(0)) << pty.screenText();
  EXPECT_TRUE(emptyDirectory(dir));
}

TEST(FirstContactE2e, WithoutAConfigurationTheMessageNamesDorvcfg) {
  TempDir dir;
  PtySession pty({DORVTERM}, in(dir));
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(1));
  ASSERT_TRUE(pty.waitForText("Fatal - Dorvane Terminal configuration file missing or dos error.", 500ms));
  EXPECT_TRUE(pty.waitForText("Run dorvcfg in this directory to make dorvterm.cfg, then start dorvterm again.", 100ms))
      << pty.screenText();
  EXPECT_TRUE(pty.modesRestored());
}

TEST(FirstContactE2e, ACompileErrorSaysWhatIsWrong) {
  TempDir dir;
  dir.write("LOGON.SOR", "waitforstring Name:\r\nsendmyname\r\nhitenter\r\ndelay 18 \r\n");
  PtySession pty({DORVSCOM, "LOGON"}, in(dir));
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(1));
  ASSERT_TRUE(pty.waitForText("Error At Line #4 :", 500ms)) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("A blank follows the number \"18\": nothing may come after it", 100ms))
      << pty.screenText();
  EXPECT_FALSE(dir.exists("LOGON.COD"));
}

}  // namespace
}  // namespace dorv::test
