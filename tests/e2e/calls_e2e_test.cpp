// Calls placed from the real dorvterm in a pseudo-terminal, through the built-in modem,
// to the demo board on 127.0.0.1 asking for a name and a password: the dialing
// directory's tagged run over a refused entry, the entry numbers on the command line,
// manual dialing, the printed directory, and the log-on scripts compiled by the real
// dorvscom that the directory and F9 start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "dorvterm_screen.h"
#include "scriptc/program_run.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/blank_dial_table.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"
#include "terminal/dialing/phone_file.h"

namespace dorv {
namespace {

using namespace std::chrono_literals;
using test::DemoBoardProcess;
using test::PtyOptions;
using test::PtySession;
namespace terminalKeys = test::terminalKeys;

// The phone file's entries: a closed port, the board with its database, password and
// log-on script, and the board again with a script that waits for what never comes.
constexpr const char* refusedName = "Closed Port";
constexpr const char* boardName = "Demo Board";
constexpr const char* waitingName = "Waiting Board";
// Its six characters are what the "Password: ******" checks count.
constexpr const char* boardPassword = "s3cret";

struct CallsE2eTest : ::testing::Test {
  TempDir dir;
  DemoBoardProcess board{{"--ask-logon", "--record-input", dir.file("board-input")}};

  void SetUp() override {
    ConfigRecord record = ConfigRecord::defaults();
    record.logOn = true;
    record.logFileName = "calls.log";
    record.userName = "Demo Caller";
    record.scriptPath = dir.path();
    record.phoneDirPath = dir.path();
    record.defaultPhoneFile = "DorvTerm";
    record.bbsDataPath = dir.path();
    record.redialPause = 1;
    ASSERT_EQ(writeConfigFile(record, dir.path()), 0);
    dir.write("dorvterm.ports", "COM1 = modem\nDIAL 555-1234 = 127.0.0.1:" + std::to_string(board.port()) +
                                    "\nDIAL 555-0001 = 127.0.0.1:1\n");
    DialTable table = test::blankDialTable();
    DialEntry& refused = table.entry(1);
    refused.name = refusedName;
    refused.phoneNumber = "555-0001";
    DialEntry& demo = table.entry(2);
    demo.name = boardName;
    demo.phoneNumber = "555-1234";
    demo.dataFile = "LOOPBACK";
    demo.password = boardPassword;
    demo.logOnScript = "LOGON";
    DialEntry& waiting = table.entry(3);
    waiting.name = waitingName;
    waiting.phoneNumber = "555-1234";
    waiting.password = boardPassword;
    waiting.logOnScript = "WAIT";
    ASSERT_TRUE(writePhoneFile(dir.file("DorvTerm.FON"), table));
  }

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
    o.timeout = 20000ms;
    return o;
  }
  std::vector<std::string> dorvterm(std::vector<std::string> arguments = {}) const {
    arguments.insert(arguments.begin(), DORVTERM);
    return arguments;
  }
  std::string log() const { return dir.exists("calls.log") ? dir.readText("calls.log") : std::string(); }
  // Columns 58-66 of the status line: the chosen screen database.
  static std::string statusBbs(const PtySession& pty) {
    std::string text;
    for (int column = 58; column <= 66; ++column) text.push_back(static_cast<char>(pty.glyphAt(column, 25)));
    return text;
  }
  static bool online(const PtySession& pty) { return pty.rowText(25).find(" Online ") != std::string::npos; }
};

TEST_F(CallsE2eTest, ATaggedRunPassesTheRefusedEntryAndTheLogOnScriptAnswersBothPrompts) {
  compileDemoLogOn();
  PtySession pty(dorvterm(), options());
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  pty.send(terminalKeys::alt('d'));
  ASSERT_TRUE(pty.waitForText(boardName)) << pty.screenText();
  // Entries 1 and 2 tagged through the entry-number prompt; the run dials them in turn.
  pty.send("1 2");
  ASSERT_TRUE(pty.waitForText("[ DIAL ENTRIES NUMBER ]")) << pty.screenText();
  pty.send(terminalKeys::enter);
  ASSERT_TRUE(pty.waitForText("Welcome, Demo Caller!")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "Name: Demo Caller"));
  EXPECT_TRUE(showing(pty, "Password: ******"));  // the entry's password, six characters
  EXPECT_FALSE(showing(pty, boardPassword));
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("SCR:") == std::string::npos; })) << pty.rowText(25);
  EXPECT_EQ(statusBbs(pty), "LOOPBACK ");
  EXPECT_NE(pty.transcript().find("BUSY"), std::string::npos) << "the refused entry was dialled first";
  const std::string text = log();
  EXPECT_NE(text.find(std::string("Connected To: ") + boardName + " At 1200 Baud"), std::string::npos) << text;

  // The entry that connected is untagged; the refused one stays tagged.
  pty.send(terminalKeys::alt('d'));
  ASSERT_TRUE(pty.waitForText(boardName)) << pty.screenText();
  std::string refusedRow, boardRow;
  for (int row = 1; row <= 24; ++row) {
    if (pty.rowText(row).find(refusedName) != std::string::npos) refusedRow = pty.rowText(row);
    if (pty.rowText(row).find(boardName) != std::string::npos) boardRow = pty.rowText(row);
  }
  EXPECT_NE(refusedRow.find("   1  "), std::string::npos) << refusedRow;
  EXPECT_EQ(boardRow.find("\xe2\x96\xa0"), std::string::npos) << boardRow;
  EXPECT_NE(refusedRow.find("\xe2\x96\xa0"), std::string::npos) << refusedRow;
  pty.send(terminalKeys::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, refusedName); })) << pty.screenText();
  exitDorvterm(pty);
}

TEST_F(CallsE2eTest, EntryNumbersOnTheCommandLineDialAtStartAndF9StopsTheWaitingScript) {
  compile("WAIT", "waitforstring This never comes\r\nsendstring too late\r\n");
  PtySession pty(dorvterm({"3"}), options());
  ASSERT_TRUE(pty.waitUntil([&] { return online(pty); })) << pty.screenText();
  // The board's first prompt shows with the call; Enter makes it ask again.
  pty.send(terminalKeys::enter);
  ASSERT_TRUE(pty.waitForText("Name:")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).rfind("SCR: WAIT", 0) == 0; })) << pty.rowText(25);
  EXPECT_NE(pty.rowText(25).find("F9 - Stop"), std::string::npos) << pty.rowText(25);
  EXPECT_NE(log().find(std::string("Connected To: ") + waitingName + " At 1200 Baud"), std::string::npos) << log();

  pty.send(terminalKeys::f(9));
  ASSERT_TRUE(pty.waitForText("Script Already Running - Terminate ? ")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "[ EXECUTE SCRIPT ]"));
  pty.send(terminalKeys::enter);  // Yes is the default
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ EXECUTE SCRIPT ]"); })) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("SCR:") == std::string::npos; })) << pty.rowText(25);
  EXPECT_TRUE(showing(pty, "Name:"));  // the screen under the window is back

  // Alt-W sends the password of the entry that connected.
  pty.send("Typed Caller\r");
  ASSERT_TRUE(pty.waitForText("Password:")) << pty.screenText();
  pty.send(terminalKeys::alt('w'));
  ASSERT_TRUE(pty.waitForText("Welcome, Typed Caller!")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "Password: ******"));
  exitDorvterm(pty);
}

TEST_F(CallsE2eTest, ManualDialingCallsATypedNumberAndF9ChoosesAScript) {
  compileDemoLogOn();
  PtySession pty(dorvterm(), options());
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  pty.send(terminalKeys::alt('l'));
  ASSERT_TRUE(pty.waitForText("Enter The Number To Dial: ")) << pty.screenText();
  pty.send("555-1234\r");
  ASSERT_TRUE(pty.waitUntil([&] { return online(pty); })) << pty.screenText();
  pty.send(terminalKeys::enter);
  ASSERT_TRUE(pty.waitForText("Name:")) << pty.screenText();
  EXPECT_NE(log().find("Manually Dialing: 555-1234"), std::string::npos) << log();
  EXPECT_NE(log().find("Connected To: Manualy Entered At 1200 Baud"), std::string::npos) << log();
  EXPECT_EQ(statusBbs(pty), "         ") << "manual dialing chooses no database";

  pty.send(terminalKeys::f(9));
  ASSERT_TRUE(pty.waitForText("Only LOGON Found")) << pty.screenText();
  pty.send(terminalKeys::enter);
  // The prompt came before the script ran; the script's first carriage return makes the
  // board ask again.
  ASSERT_TRUE(pty.waitForText("Welcome, Demo Caller!")) << pty.screenText();
  exitDorvterm(pty);
}

// A board that says goodbye and hangs up at once, dialled from the directory with the
// log-on script: the carrier's loss stops the script and forgets the entry's password,
// so the next board, called by typing, gets neither the name nor that password.
TEST_F(CallsE2eTest, ACallsLogOnScriptAndPasswordEndWithItsCarrier) {
  compileDemoLogOn();
  DemoBoardProcess closing({"--first-page", "G"});
  dir.write("dorvterm.ports", "COM1 = modem\nDIAL 555-1234 = 127.0.0.1:" + std::to_string(board.port()) +
                                  "\nDIAL 555-0004 = 127.0.0.1:" + std::to_string(closing.port()) + "\n");
  DialTable table = test::blankDialTable();
  DialEntry& entry = table.entry(4);
  entry.name = "Closing Board";
  entry.phoneNumber = "555-0004";
  entry.password = "0ldpass";
  entry.logOnScript = "LOGON";
  ASSERT_TRUE(writePhoneFile(dir.file("DorvTerm.FON"), table));

  PtySession pty(dorvterm({"4"}), options());
  ASSERT_TRUE(pty.waitForText("Goodbye from")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] {
    return pty.rowText(25).find("Offline") != std::string::npos && pty.rowText(25).find("SCR:") == std::string::npos;
  })) << pty.rowText(25);
  EXPECT_NE(log().find("Carrier Lost - Script Stopped: LOGON"), std::string::npos) << log();

  pty.send("ATDT555-1234\r");
  ASSERT_TRUE(pty.waitForText("Name:")) << pty.screenText();
  pty.send("Typed Caller\r");
  ASSERT_TRUE(pty.waitForText("Password:")) << pty.screenText();
  pty.send("typed\r");
  ASSERT_TRUE(pty.waitForText("Welcome, Typed Caller!")) << pty.screenText();
  exitDorvterm(pty);
  const std::string received = dir.readText("board-input");
  EXPECT_EQ(received.find("Demo Caller"), std::string::npos) << received;
  EXPECT_EQ(received.find("0ldpass"), std::string::npos) << received;
}

// The demo's own files, as tools/demo.sh prepares them: Alt-D, the board (the first
// entry) and Enter.
TEST_F(CallsE2eTest, TheDemoBoardDialledFromTheDemoDirectoryLogsOnByItself) {
  const std::string command = std::string(DEMOCONFIG) + " " + dir.path() +
                              " --bbs-data-path boards --user-name 'Demo Caller' --phone-file";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  compileDemoLogOn();
  PtySession pty(dorvterm(), options());
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  pty.send(terminalKeys::alt('d'));
  ASSERT_TRUE(pty.waitForText("DorvTerm Demo Board")) << pty.screenText();
  pty.send(terminalKeys::enter);
  ASSERT_TRUE(pty.waitForText("Welcome, Demo Caller!")) << pty.screenText();
  EXPECT_TRUE(showing(pty, "Password: ****"));
  EXPECT_EQ(statusBbs(pty), "LOOPBACK ");
  exitDorvterm(pty);
}

TEST_F(CallsE2eTest, PrintingTheDirectoryToAFileWritesItsListingWithLineFeeds) {
  PtySession pty(dorvterm(), options());
  ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  pty.send(terminalKeys::alt('d'));
  ASSERT_TRUE(pty.waitForText(boardName)) << pty.screenText();
  pty.send("p");
  ASSERT_TRUE(pty.waitForText("[ PRINT DIALING DIR ]")) << pty.screenText();
  pty.send(std::string(terminalKeys::left) + std::string(terminalKeys::left) + std::string(terminalKeys::enter));
  ASSERT_TRUE(pty.waitForText("Enter File Name: ")) << pty.screenText();
  pty.send("dir.txt\r");
  ASSERT_TRUE(pty.waitUntil([&] { return dir.exists("dir.txt") && !showing(pty, "[ PRINT DIALING DIR ]"); }))
      << pty.screenText();
  const std::string listing = dir.readText("dir.txt");
  EXPECT_NE(listing.find(refusedName), std::string::npos) << listing;
  EXPECT_NE(listing.find(boardName), std::string::npos) << listing;
  EXPECT_NE(listing.find("555-1234"), std::string::npos) << listing;
  EXPECT_EQ(listing.find('\r'), std::string::npos) << "LF line ends only";
  EXPECT_EQ(listing.back(), '\n');
  pty.send(terminalKeys::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, boardName); })) << pty.screenText();
  exitDorvterm(pty);
}

}  // namespace
}  // namespace dorv
