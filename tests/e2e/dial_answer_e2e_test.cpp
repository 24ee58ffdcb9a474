// Boards that speak first, dialled from the directory of the real dorvterm through its
// built-in modem: a greeting of forty lines sent at once, a terminal probe sent at
// once, and a stream from the answer on. What the board sends after the modem's
// connect line reaches the screen and the capture file; the redial window stays
// answerable under a stream.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo_board_call.h"
#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "dorvterm_screen.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/blank_dial_table.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"
#include "terminal/dialing/phone_file.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;
namespace key = terminalKeys;

constexpr const char* boardName = "Talking Board";

// The board with its first page, and dorvterm's directory, configuration and ports
// file: entry 1 is the board.
struct SpeakingBoard {
  explicit SpeakingBoard(const char* firstPage) : board({"--first-page", firstPage}) {
    config.captureOn = true;
    config.logOn = true;
    config.phoneDirPath = dir.path();
    config.defaultPhoneFile = "DorvTerm";
    EXPECT_EQ(writeConfigFile(config, dir.path()), 0);
    dir.write("dorvterm.ports", modemPortsTo(board));
    DialTable table = blankDialTable(9600);
    table.entry(1).name = boardName;
    table.entry(1).phoneNumber = "555-1234";
    EXPECT_TRUE(writePhoneFile(dir.file("DorvTerm.FON"), table));
  }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    return o;
  }
  std::string captured() const { return dir.readText(config.captureFileName); }

  DemoBoardProcess board;
  TempDir dir;
  ConfigRecord config = ConfigRecord::defaults();
};

TEST(DialAnswerE2e, ABoardThatGreetsAtOnceShowsItsWholeGreeting) {
  SpeakingBoard talk("#");
  PtySession pty({DORVTERM, "1"}, talk.options());
  ASSERT_TRUE(pty.waitForText("Greeting line 40 of 40")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
  leaveDorvterm(pty);
  const std::string captured = talk.captured();
  for (int n = 1; n <= 40; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "Greeting line %02d of 40", n);
    EXPECT_NE(captured.find(line), std::string::npos) << line << " is not in the capture file";
  }
  EXPECT_NE(talk.dir.readText(talk.config.logFileName).find(std::string("Connected To: ") + boardName),
            std::string::npos);
}

TEST(DialAnswerE2e, ABoardsProbeAtOnceIsAnswered) {
  SpeakingBoard talk("P");
  PtySession pty({DORVTERM, "1"}, talk.options());
  ASSERT_TRUE(pty.waitForText("Your screen: 80 x 24")) << pty.screenText();
  leaveDorvterm(pty);
}

TEST(DialAnswerE2e, ABoardThatStreamsFromTheAnswerIsShownAtOnce) {
  SpeakingBoard talk("%");
  PtySession pty({DORVTERM, "1"}, talk.options());
  ASSERT_TRUE(pty.waitUntil([&] {
    return showing(pty, "Stream line") && !showing(pty, "[ R E D I A L ]");
  })) << pty.screenText();
  EXPECT_NE(pty.rowText(25).find(" Online "), std::string::npos) << pty.rowText(25);
  pty.sendSignal(SIGTERM);
  const auto status = pty.waitForExit();
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(128 + SIGTERM));
  EXPECT_NE(talk.captured().find("Stream line 0\r\nStream line 1\r\n"), std::string::npos);
}

// A dial made while a call streams: the board's stream reaches the dial loop, which
// still sees Esc at once; the stream then goes on on the screen.
TEST(DialAnswerE2e, EscEndsADialWhileACallStreams) {
  SpeakingBoard talk("%");
  PtySession pty({DORVTERM}, talk.options());
  ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
  pty.send("ATDT555-1234\r");
  ASSERT_TRUE(pty.waitForText("Stream line")) << pty.screenText();
  pty.send(key::alt('d'));
  ASSERT_TRUE(pty.waitForText(boardName)) << pty.screenText();
  pty.send(key::enter);
  // Keys typed before the dial command went out are thrown away; the count going down
  // shows the dial loop running.
  ASSERT_TRUE(pty.waitForText(std::string(boardName) + " ... 29")) << pty.screenText();
  pty.send(key::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ R E D I A L ]"); })) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("[ DIALING DIRECTORY ]")) << pty.screenText();
  pty.send(key::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ DIALING DIRECTORY ]"); })) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Stream line")) << pty.screenText();
  leaveDorvterm(pty);
}

}  // namespace
}  // namespace dorv::test
