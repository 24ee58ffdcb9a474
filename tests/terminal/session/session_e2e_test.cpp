// The log, capture and printer copies, the status line and the init string in a real
// pseudo-terminal: real keys decoded from the bytes a terminal sends, the real display.
#include <gtest/gtest.h>

#include <sstream>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv {
namespace {

using test::PtyOptions;
using test::PtySession;

// Cuts 20 characters off the front of each log line longer than that, so that tests can compare
// the texts without what stands before them. A line of 20 characters or fewer is kept whole: 21
// characters leave one, 20 stay 20.
std::vector<std::string> logTexts(const std::string& path) {
  std::vector<std::string> texts;
  std::istringstream in(TempDir::readFile(path));
  for (std::string line; std::getline(in, line);) texts.push_back(line.size() > 20 ? line.substr(20) : line);
  return texts;
}

// Each test gets its own directory and the demo runs with it as working directory, so relative
// names such as sess.cap land there and can be read back through dir.
struct SessionE2eTest : ::testing::Test {
  TempDir dir;
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    return o;
  }
  // Looks at the screen once and does not wait. Use it for text that comes up together with text
  // already waited for, or negated inside waitUntil to see a window go.
  bool showing(PtySession& pty, std::string_view text) {
    return pty.screenText().find(text) != std::string::npos;
  }
};

TEST_F(SessionE2eTest, TheStatusLineStandsOnRowTwentyFiveInBlackOnGrey) {
  PtySession pty({SESSION_DEMO}, options());
  ASSERT_TRUE(pty.waitForText("SESSION DEMO")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  // The row fills 79 columns: 40 up to N81, counting the bar as one column though it takes three
  // bytes in UTF-8, then 17 blanks, then 22 for the rest.
  EXPECT_EQ(pty.rowText(25), "Alt-Z - Help  F10 - Menu \u2502 COM1 1200 N81" + std::string(17, ' ') +
                                 "DEMO     Offline 00:00");
  EXPECT_EQ(pty.cellAt(1, 25).background.index, 7);
  EXPECT_EQ(pty.cellAt(1, 25).foreground.index, 0);
  pty.send("q");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
  EXPECT_TRUE(pty.modesRestored());
}

TEST_F(SessionE2eTest, CaptureSwitchedOnWithAltUKeepsWhatIsShown) {
  PtySession pty({SESSION_DEMO}, options());
  ASSERT_TRUE(pty.waitForText("SESSION DEMO")) << pty.screenText();
  pty.send("\x1bu");  // Alt-U
  ASSERT_TRUE(pty.waitForText("[ CAPTURE FILE NAME ]")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "Capture File"));
  pty.send("sess.cap\r");
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ CAPTURE ]"); })) << pty.screenText();
  // Each t shows one line of text below the title, so the second lands on row 3. Waiting for it
  // there makes sure both lines have been shown before the capture is switched off.
  pty.send("tt");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(3) == "captured text"; })) << pty.screenText();
  pty.send("\x1bu");  // off again
  ASSERT_TRUE(pty.waitForText("Off")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ CAPTURE ]"); })) << pty.screenText();
  pty.send("q");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status && status->exited(0)) << pty.transcript();

  // The title was shown before the capture was switched on, so it is not in the file.
  EXPECT_EQ(TempDir::readFile(dir.file("sess.cap")), "captured text\r\ncaptured text\r\n");
  EXPECT_EQ(logTexts(dir.file("Dorvane.Log")), (std::vector<std::string>{"Log File Opened", "Capture file Opened",
                                                                         "Capture File Closed", "Log File Closed"}));
}

TEST_F(SessionE2eTest, ALogInAMissingDirectoryShowsTheLogErrorUntilEsc) {
  PtySession pty({SESSION_DEMO, "missing/x.log"}, options());
  ASSERT_TRUE(pty.waitForText("[ LOG ERROR ]")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "Error In Log File !!!"));
  EXPECT_TRUE(showing(pty, "Turning Log Off"));
  pty.send("x");
  pty.send("\x1b");
  // Esc and q sent back to back would be the same two bytes as Alt-Q, so the window must be gone
  // before q is sent.
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ LOG ERROR ]"); })) << pty.screenText();
  pty.send("q");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(SessionE2eTest, TheInitStringReachesTheLineWithItsPauseAndIsLogged) {
  PtySession pty({SESSION_DEMO}, options());
  ASSERT_TRUE(pty.waitForText("SESSION DEMO")) << pty.screenText();
  pty.send("i");
  ASSERT_TRUE(pty.waitForText("Sending Init String")) << pty.screenText();  // up for the 550 ms pause
  EXPECT_TRUE(showing(pty, "[ INITIALIZING MODEM ]"));
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "Sending Init String"); })) << pty.screenText();
  pty.send("q");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
  // The tilde is a pause and ^M the carriage return, so neither is sent as written, while the log
  // keeps the string unexpanded.
  EXPECT_EQ(TempDir::readFile(dir.file("line.out")), "ATZ\r");
  auto log = logTexts(dir.file("Dorvane.Log"));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "Sending Init String: AT~Z^M");
}

TEST_F(SessionE2eTest, PrinterCaptureToLpt1FromItsMenu) {
  // Made before the demo starts: a printer port whose file does not exist gets the error box
  // instead of being opened.
  TempDir::writeFile(dir.file("printer.out"), "");
  PtySession pty({SESSION_DEMO}, options());
  ASSERT_TRUE(pty.waitForText("SESSION DEMO")) << pty.screenText();
  pty.send("p");
  ASSERT_TRUE(pty.waitForText("[ CAPTURE TO PRINTER ]")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "LPT1   LPT2   Quit"));
  pty.send("\r");
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ CAPTURE TO PRINTER ]"); })) << pty.screenText();
  pty.send("t");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(2) == "captured text"; })) << pty.screenText();
  pty.send("p");
  ASSERT_TRUE(pty.waitForText("Closing Capture To Printer")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ CLOSE PRINTER ]"); })) << pty.screenText();
  pty.send("q");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
  EXPECT_EQ(TempDir::readFile(dir.file("printer.out")), "captured text\r\n");
}

}  // namespace
}  // namespace dorv
