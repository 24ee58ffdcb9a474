// Log-on scripts compiled by the real dorvscom, run in a small main loop on the real
// host terminal in a pseudo-terminal, against the demo board on 127.0.0.1 asking for a
// name and a password.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/demo_board_process.h"
#include "scriptc/program_run.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv {
namespace {

using test::DemoBoardProcess;
using test::PtyOptions;
using test::PtySession;
namespace terminalKeys = test::terminalKeys;

struct ScriptE2eTest : ::testing::Test {
  TempDir dir;
  DemoBoardProcess board{{"--ask-logon"}};

  void compile(const std::string& name, const std::string& source) {
    dir.write(name + ".SOR", source);
    auto run = scriptc::testing::runDorvscom({name}, dir.path());
    ASSERT_NE(run.output.find("Compilation Completed !"), std::string::npos) << run.output;
  }
  void compileDemoLogOn() {
    std::error_code ec;
    std::filesystem::copy_file(LOGON_SOURCE, dir.file("LOGON.SOR"), ec);
    ASSERT_FALSE(ec) << ec.message();
    auto run = scriptc::testing::runDorvscom({"LOGON"}, dir.path());
    ASSERT_NE(run.output.find("Compilation Completed !"), std::string::npos) << run.output;
  }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    return o;
  }
  static bool showing(const PtySession& pty, std::string_view text) {
    return pty.screenText().find(text) != std::string::npos;
  }
  static void leave(PtySession& pty) {
    pty.send("\x1bx");  // Alt-X
    auto status = pty.waitForExit();
    ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
    EXPECT_TRUE(pty.modesRestored());
  }
};

TEST_F(ScriptE2eTest, DemoLogOnScriptAnswersBothPrompts) {
  compileDemoLogOn();
  PtySession pty({SCRIPT_DEMO, std::to_string(board.port()), "LOGON", "Demo Caller", "s3cret"}, options());
  ASSERT_TRUE(pty.waitForText("Welcome, Demo Caller!")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "Name: Demo Caller"));
  EXPECT_TRUE(showing(pty, "Password: ******"));
  EXPECT_FALSE(showing(pty, "s3cret"));
  // The script has ended: the status line shows the keys again.
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("SCR:") == std::string::npos; }))
      << pty.rowText(25);
  EXPECT_EQ(pty.rowText(25).rfind("Alt-Z - Help  F10 - Menu", 0), 0u) << pty.rowText(25);
  leave(pty);
}

TEST_F(ScriptE2eTest, F9WhileTheScriptWaitsAsksAndYesStopsIt) {
  compile("WAIT", "waitforstring This never comes\r\nsendstring too late\r\n");
  PtySession pty({SCRIPT_DEMO, std::to_string(board.port()), "WAIT"}, options());
  ASSERT_TRUE(pty.waitForText("Name:")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).rfind("SCR: WAIT", 0) == 0; })) << pty.rowText(25);
  EXPECT_NE(pty.rowText(25).find("F9 - Stop"), std::string::npos) << pty.rowText(25);

  pty.send(terminalKeys::f(9));
  ASSERT_TRUE(pty.waitForText("Script Already Running - Terminate ? ")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "[ EXECUTE SCRIPT ]"));
  pty.send(terminalKeys::enter);  // Yes is the default
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ EXECUTE SCRIPT ]"); })) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("SCR:") == std::string::npos; }))
      << pty.rowText(25);
  EXPECT_TRUE(showing(pty, "Name:"));  // the screen under the window is back
  leave(pty);
}

TEST_F(ScriptE2eTest, F9WithoutAScriptChoosesOneAndRunsIt) {
  compileDemoLogOn();
  PtySession pty({SCRIPT_DEMO, std::to_string(board.port()), "", "Chooser User"}, options());
  ASSERT_TRUE(pty.waitForText("Name:")) << pty.screenText();
  pty.send(terminalKeys::f(9));
  ASSERT_TRUE(pty.waitForText("Only LOGON Found")) << pty.screenText();
  pty.send(terminalKeys::enter);
  // The short script may be done before the status line is looked at.
  ASSERT_TRUE(pty.waitUntil([&] {
    return pty.rowText(25).rfind("SCR: LOGON", 0) == 0 || pty.screenText().find("Welcome, Chooser User!") != std::string::npos;
  })) << pty.rowText(25);
  // The prompt came before the script ran; the script's first carriage return makes
  // the board ask again.
  ASSERT_TRUE(pty.waitForText("Welcome, Chooser User!")) << pty.screenText();
  leave(pty);
}

}  // namespace
}  // namespace dorv
