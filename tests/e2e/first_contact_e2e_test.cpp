// What a new user meets first, with the real programs in a pseudo-terminal: dorvterm's
// usage (--help, -h) printed without touching anything, the hint to dorvcfg when there
// is no configuration, and dorvscom saying what is wrong with a line it cannot compile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dorvterm_exit.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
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

// Printer capture on at start-up, with a printer device that is not there: the error
// box names the line and the device dorvterm.ports gives it.
TEST(FirstContactE2e, APrinterThatCannotBeOpenedIsNamed) {
  TempDir dir;
  ConfigRecord record = ConfigRecord::defaults();
  record.printerCapture = 1;
  ASSERT_EQ(writeConfigFile(record, dir.path()), 0);
  // The directory is short, so that the whole name fits the box.
  dir.write("dorvterm.ports", "COM1 = modem\nLPT1 = lp0\n");
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_TRUE(pty.waitForText("Error Opening Printer ! LPT1: lp0")) << pty.screenText();
  pty.send("\x1b");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("Error Opening") == std::string::npos; }));
  exitDorvterm(pty);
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
