// dorvterm in windows of different sizes: an 80 x 24 window shows the board's rows 1-24
// without the status line, which comes back at 25 rows; a smaller window shows only a
// message saying what is needed and how to leave, and while it is up the terminal sends
// nothing to the line and acts on no key but Alt-X, which leaves at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "demo_board_call.h"
#include "demo_board_process.h"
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

// A serial line the test holds the far end of: a pseudo-terminal whose other side is
// the terminal's COM1. Whatever the terminal sends arrives at far().
class FarEnd {
 public:
  FarEnd() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pty");
    device_ = ::ptsname(master_);
    // Held open so the line stays up between the terminal's opening and closing it.
    holder_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~FarEnd() {
    if (holder_ >= 0) ::close(holder_);
    if (master_ >= 0) ::close(master_);
  }
  FarEnd(const FarEnd&) = delete;
  FarEnd& operator=(const FarEnd&) = delete;

  const std::string& device() const { return device_; }
  // What arrived so far, waiting at most `wait` for the first byte.
  std::string received(std::chrono::milliseconds wait) {
    std::string bytes;
    pollfd p{master_, POLLIN, 0};
    int timeout = static_cast<int>(wait.count());
    while (::poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
      char buffer[256];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      timeout = 50;
    }
    return bytes;
  }

 private:
  int master_ = -1;
  int holder_ = -1;
  std::string device_;
};

struct WindowSizeE2eTest : ::testing::Test {
  TempDir dir;

  void SetUp() override {
    ConfigRecord record = ConfigRecord::defaults();
    record.logOn = true;
    record.logFileName = "window.log";
    ASSERT_EQ(writeConfigFile(record, dir.path()), 0);
  }
  PtyOptions window(int columns, int rows) const {
    PtyOptions o;
    o.columns = columns;
    o.rows = rows;
    o.workingDirectory = dir.path();
    return o;
  }
  std::string log() const { return dir.readText("window.log"); }
  // Alt-X, and the program ends at once with a clean exit.
  static void altXLeavesAtOnce(PtySession& pty) {
    pty.send(terminalKeys::alt('x'));
    auto status = pty.waitForExit(5000ms);
    ASSERT_TRUE(status) << pty.screenText();
    EXPECT_TRUE(status->exited(0));
  }
};

TEST_F(WindowSizeE2eTest, EightyByTwentyFourShowsTheBoardWithoutTheStatusLineUntilTheWindowGrows) {
  DemoBoardProcess board;
  dir.write("dorvterm.ports", modemPortsTo(board));
  PtySession pty({DORVTERM}, window(80, 24));
  ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
  EXPECT_EQ(pty.rowText(1), "ATZ");
  EXPECT_EQ(pty.screenText().find("Please make it"), std::string::npos) << pty.screenText();
  EXPECT_EQ(pty.screenText().find("Alt-Z - Help"), std::string::npos) << "no status line in 24 rows";

  pty.send("ATDT555-1234\r");
  ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
  EXPECT_EQ(pty.glyphAt(8, 2), U'╔') << pty.screenText();
  // The board's last row is the window's last row.
  pty.send("t");
  ASSERT_TRUE(pty.waitUntil([&] { return !pty.rowText(24).empty(); })) << pty.screenText();

  pty.resize(80, 25);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find(" Online ") != std::string::npos; }))
      << pty.screenText();
  EXPECT_NE(pty.rowText(25).find("COM1 1200 N81"), std::string::npos);
  pty.resize(80, 24);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rows() == 24 && pty.screenText().find("Please") == std::string::npos; }));
  exitDorvterm(pty);
}

TEST_F(WindowSizeE2eTest, ASmallerWindowHoldsTheTerminalStillAndAltXLeavesAtOnce) {
  PtySession pty({DORVTERM}, window(70, 20));
  ASSERT_TRUE(pty.waitForText("This terminal is 70 x 20.")) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("Please make it at least 80 x 24 characters."));
  EXPECT_TRUE(pty.waitForText("Alt-X leaves DorvTerm."));
  // Keys that would act: a command to the modem, the exit question, Enter, Ctrl-C.
  pty.send("ATDT127.0.0.1:1\r");
  pty.send(terminalKeys::alt('z'));
  pty.send("\r");
  pty.send(terminalKeys::ctrl('c'));
  ASSERT_NO_FATAL_FAILURE(altXLeavesAtOnce(pty));
  EXPECT_TRUE(pty.modesRestored());
  EXPECT_TRUE(pty.waitForText("Thanks For Using DorvTerm !!!", 500ms)) << pty.screenText();
  const std::string written = log();
  EXPECT_EQ(written.find("Sending Init String"), std::string::npos) << written;
}

// Inside a dialog too: the window shrinks under the dialing directory, and Alt-X leaves
// from there, closing the session's files as every end does.
TEST_F(WindowSizeE2eTest, AltXLeavesFromADialogWhenTheWindowShrinksUnderIt) {
  PtySession pty({DORVTERM}, window(80, 25));
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  pty.send(terminalKeys::alt('d'));
  // A new phone file is made first: its notice waits for Esc.
  ASSERT_TRUE(pty.waitForText("[ NO DIAL FILE ]")) << pty.screenText();
  pty.send(terminalKeys::esc);
  ASSERT_TRUE(pty.waitForText("[ DIALING DIRECTORY ]")) << pty.screenText();
  pty.resize(72, 22);
  ASSERT_TRUE(pty.waitForText("This terminal is 72 x 22.")) << pty.screenText();
  pty.send("e");
  ASSERT_NO_FATAL_FAILURE(altXLeavesAtOnce(pty));
  EXPECT_TRUE(pty.modesRestored());
  EXPECT_NE(log().find("Log File Closed"), std::string::npos) << log();
}

// A window closed or a SIGTERM while the message is up ends the program; it does not
// wait for a window that will never grow.
TEST_F(WindowSizeE2eTest, ASignalWhileTheWindowIsTooSmallEndsTheProgram) {
  PtySession pty({DORVTERM}, window(60, 20));
  ASSERT_TRUE(pty.waitForText("Alt-X leaves DorvTerm.")) << pty.screenText();
  pty.sendSignal(SIGTERM);
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(0)) << "an orderly end, as the main loop's: " << status->code << " " << status->signal;
  EXPECT_TRUE(pty.modesRestored());
}

TEST_F(WindowSizeE2eTest, NothingReachesTheLineWhileTheWindowIsTooSmallAndKeysActOnceItFits) {
  FarEnd line;
  dir.write("dorvterm.ports", "COM1 = " + line.device() + "\n");
  PtySession pty({DORVTERM}, window(80, 23));
  ASSERT_TRUE(pty.waitForText("Alt-X leaves DorvTerm.")) << pty.screenText();
  pty.send("hello\r");
  pty.send(terminalKeys::ctrl('c'));
  pty.send(terminalKeys::alt('d'));
  // The window is still too small when the keys are read: each is dropped as it is
  // read, and none of them reached the line.
  ASSERT_TRUE(pty.waitUntil([&] { return !pty.inputUnread(); })) << "the keys were never read";
  EXPECT_EQ(line.received(300ms), "");
  pty.resize(80, 24);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("Alt-X leaves") == std::string::npos; }))
      << pty.screenText();
  // The line has no carrier: the init string goes out now, before the first key.
  pty.send("typed");
  std::string sent;
  ASSERT_TRUE(pty.waitUntil([&] {
    sent += line.received(10ms);
    return sent.size() >= 9;
  })) << sent;
  EXPECT_EQ(sent, "ATZ\rtyped");
  pty.resize(75, 24);
  ASSERT_TRUE(pty.waitForText("This terminal is 75 x 24.")) << pty.screenText();
  pty.send("more\r");
  ASSERT_NO_FATAL_FAILURE(altXLeavesAtOnce(pty));
  EXPECT_EQ(line.received(100ms), "");
  EXPECT_NE(log().find("Log File Closed"), std::string::npos) << "the end closes the session's files";
}

}  // namespace
}  // namespace dorv::test
