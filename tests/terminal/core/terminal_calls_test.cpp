// The calls and the log-on scripts inside a whole terminal on fake parts: the dialing
// directory and manual dialing wrapped by the carrier polls, what a connection from the
// directory chooses, the command line's entry numbers, and the script runner driven by
// the loop's passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/scan_codes.h"
#include "scriptc/source_compiler.h"
#include "support/blank_dial_table.h"
#include "terminal/core/call_commands.h"
#include "terminal/dialing/phone_file.h"
#include "terminal_rig.h"

namespace dorv::test {
namespace {

struct TerminalCallsTest : ::testing::Test {
  TerminalRig rig;

  void SetUp() override {
    rig.config.dialPrefix = "ATDT";
    rig.config.modemInitString.clear();
    rig.config.soundsOn = false;
    rig.config.redialPause = 1;
    rig.config.bbsDataPath = "boards";
  }
  // Entry 1 names a database, a password and a script; entry 2 only a number.
  void writePhoneFile() {
    DialTable table = blankDialTable(2400);
    DialEntry& board = table.entry(1);
    board.name = "Board";
    board.phoneNumber = "5551";
    board.dataFile = "BOARD";
    board.password = "pw";
    board.logOnScript = "LOG";
    DialEntry& plain = table.entry(2);
    plain.name = "Plain";
    plain.phoneNumber = "5552";
    ASSERT_TRUE(dorv::writePhoneFile("DorvTerm.FON", table));
  }
  static void compile(const std::string& name, const std::string& source) {
    std::istringstream in(source);
    scriptc::SourceReader reader(in);
    std::vector<uint8_t> code;
    ASSERT_FALSE(scriptc::compileSource(reader, code).has_value());
    TerminalRig::write(name + ".COD", std::string(code.begin(), code.end()));
  }
  // The modem answers the dial of number with a connect a moment later.
  void answer(const std::string& number) {
    rig.line.respond("ATDT" + number + "\r", "CONNECT 2400\r\n", 200);
  }
  Terminal& start(std::vector<std::string> arguments = {}) {
    rig.writeConfig();
    Terminal& t = rig.build(std::move(arguments));
    EXPECT_TRUE(t.startUp().running);
    return t;
  }
  // Entry 1 dialled from the directory, its board answering with a connect and its
  // log-on script compiled from logOnScript; the terminal has taken the turn that dials.
  Terminal& callBoard(const std::string& logOnScript) {
    writePhoneFile();
    compile("LOG", logOnScript);
    answer("5551");
    Terminal& t = start();
    rig.keys.push(keys::alt(scan::altD));
    rig.keys.push(keys::enter);  // dials the current entry, 1
    t.turn();
    return t;
  }
  std::string log() const { return TerminalRig::read("Dorvane.Log"); }
  // Idle turns, on the virtual clock, until the loop has polled the carrier.
  void untilCarrierPolled() {
    for (int i = 0; i < 20; ++i) rig.terminal->turn();
  }
  // The rig's settling, then the passes that run the instructions still due.
  void settle() {
    rig.settle();
    for (int i = 0; i < 10 && rig.terminal->script().stepDue(); ++i) rig.terminal->turn();
  }
};

TEST_F(TerminalCallsTest, AConnectionFromTheDirectoryChoosesTheEntrysDatabasePasswordAndScript) {
  rig.config.userName = "JOHN";
  Terminal& t = callBoard("waitforstring Name:\nsendmyname\nhitenter\n");
  rig.line.setCarrier(true);  // the modem's carrier came with its connect
  EXPECT_EQ(t.state().carrierPollCount, carrierPollTurns - carrierPollTurnsAfterDial) << "the next poll comes 15 turns later";
  EXPECT_EQ(t.call().bbsName, "BOARD");
  EXPECT_EQ(t.call().bbsBasePath, "boards/BOARD");
  EXPECT_EQ(t.call().entryPassword, "pw");
  ASSERT_TRUE(t.script().running());
  EXPECT_EQ(t.script().runningScriptName(), "LOG");
  EXPECT_EQ(rig.row(25).substr(0, 26), "SCR: LOG      F9 - Stop  \xB3");
  EXPECT_EQ(rig.row(25).substr(57, 9), "BOARD    ");
  EXPECT_NE(log().find("Connected To: Board At 2400 Baud"), std::string::npos) << log();

  rig.line.takeSent();
  rig.line.deliver("\x1b[1;33mNa\x1b[0mme: ");
  settle();
  EXPECT_EQ(rig.line.takeSent(), "JOHN\r");
  EXPECT_FALSE(t.script().running());
  EXPECT_EQ(rig.row(25).substr(0, 26), "Alt-Z - Help  F10 - Menu \xB3");

  // Alt-W sends the entry's password.
  rig.keys.push(keys::alt(scan::altW));
  settle();
  EXPECT_EQ(rig.line.takeSent(), "pw\r");
}

TEST_F(TerminalCallsTest, AConnectionWhileAScriptRunsStopsItBeforeTheEntrysScriptStarts) {
  writePhoneFile();
  compile("LOG", "sendstring from LOG\n");
  compile("OLD", "waitforstring never\nsendstring from OLD\n");
  answer("5551");
  Terminal& t = start();
  ASSERT_TRUE(t.script().startScript("OLD"));
  // Gives OLD a turn to reach its wait before the directory opens. The word it waits for does not
  // arrive, so its second instruction must not run, even after LOG has ended.
  t.turn();
  rig.keys.push(keys::alt(scan::altD));
  rig.keys.push(keys::enter);
  settle();
  const std::string sent = rig.line.takeSent();
  EXPECT_NE(sent.find("from LOG"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("from OLD"), std::string::npos) << sent;
  EXPECT_FALSE(t.script().running());
}

// Entry 2 has no data file, so the database set by hand below survives the connection, while the
// entry's empty password is what the call ends up with.
TEST_F(TerminalCallsTest, AnEntryWithoutDatabaseKeepsTheChosenOneAndStartsNoScript) {
  writePhoneFile();
  answer("5552");
  Terminal& t = start();
  t.call().bbsName = "KEPT";
  t.call().bbsBasePath = "boards\\KEPT";
  rig.keys.push(keys::alt(scan::altD));
  rig.keys.push(keys::down);
  rig.keys.push(keys::enter);
  t.turn();
  EXPECT_EQ(t.call().bbsName, "KEPT");
  EXPECT_EQ(t.call().entryPassword, "");
  EXPECT_FALSE(t.script().running());
  EXPECT_NE(log().find("Connected To: Plain At 2400 Baud"), std::string::npos) << log();
}

TEST_F(TerminalCallsTest, TheDirectoryTakesAChangedCarrierFirstWithoutALogLine) {
  writePhoneFile();
  Terminal& t = start();
  rig.line.setCarrier(true);
  rig.keys.push(keys::alt(scan::altD));
  rig.keys.push(keys::esc);
  t.turn();
  EXPECT_TRUE(t.call().online);
  EXPECT_NE(rig.row(25).find(" Online "), std::string::npos) << rig.row(25);
  EXPECT_EQ(log().find("Modem Online"), std::string::npos) << log();
  EXPECT_EQ(t.state().carrierPollCount, carrierPollTurns - carrierPollTurnsAfterDial);
}

// The board hangs up while the log-on script waits: the script stops with a log line
// and the entry's password is gone, so the next board (called by typing) gets neither.
TEST_F(TerminalCallsTest, TheCarriersLossStopsTheCallsScriptAndForgetsItsPassword) {
  rig.config.userName = "JOHN";
  Terminal& t = callBoard("waitforstring Name:\nsendmyname\nhitenter\nwaitforstring Password:\nsendmypassword\n");
  rig.line.setCarrier(true);
  untilCarrierPolled();
  ASSERT_TRUE(t.call().online);
  ASSERT_TRUE(t.script().running());
  ASSERT_EQ(t.call().entryPassword, "pw");

  rig.line.setCarrier(false);
  untilCarrierPolled();
  EXPECT_FALSE(t.call().online);
  EXPECT_FALSE(t.script().running());
  EXPECT_EQ(t.call().entryPassword, "");
  EXPECT_EQ(rig.row(25).substr(0, 26), "Alt-Z - Help  F10 - Menu \xB3");
  const std::string text = log();
  EXPECT_LT(text.find("Modem Offline"), text.find("Carrier Lost - Script Stopped: LOG")) << text;

  rig.line.takeSent();
  rig.line.setCarrier(true);
  rig.line.deliver("Name: Password: ");
  settle();
  rig.keys.push(keys::alt(scan::altW));
  settle();
  EXPECT_EQ(rig.line.takeSent(), "") << "neither the name nor the old password";
}

TEST_F(TerminalCallsTest, ABoardThatHangsUpBeforeTheFirstPollStillEndsTheCallsScript) {
  Terminal& t = callBoard("waitforstring never\n");
  ASSERT_TRUE(t.script().running());
  untilCarrierPolled();  // the carrier went with the board before the loop looked
  EXPECT_FALSE(t.script().running());
  EXPECT_EQ(t.call().entryPassword, "");
  EXPECT_NE(log().find("Carrier Lost - Script Stopped: LOG"), std::string::npos) << log();
  EXPECT_EQ(log().find("Modem Offline"), std::string::npos) << "it was never seen on line";
}

TEST_F(TerminalCallsTest, ALossTheDirectoryFindsFirstAlsoEndsTheCallsScript) {
  Terminal& t = callBoard("waitforstring never\n");
  rig.line.setCarrier(true);
  untilCarrierPolled();
  ASSERT_TRUE(t.script().running());
  rig.line.setCarrier(false);
  rig.keys.push(keys::alt(scan::altD));  // before the loop's next poll
  rig.keys.push(keys::esc);
  t.turn();
  EXPECT_FALSE(t.script().running());
  EXPECT_EQ(t.call().entryPassword, "");
  EXPECT_NE(log().find("Carrier Lost - Script Stopped: LOG"), std::string::npos) << log();
}

// The argument is an entry number, not a phone number: "2" dials 5552. No key is queued, so the
// call must start by itself.
TEST_F(TerminalCallsTest, EntryNumbersOnTheCommandLineAreDialledInTheFirstTurn) {
  writePhoneFile();
  answer("5552");
  Terminal& t = start({"2"});
  t.turn();
  EXPECT_TRUE(t.state().commandLineDialDone);
  EXPECT_NE(log().find("Connected To: Plain At 2400 Baud"), std::string::npos) << log();
  EXPECT_TRUE(rig.keys.empty()) << "no key was read";
}

TEST_F(TerminalCallsTest, ManualDialingDialsTheTypedNumberAndChoosesNothing) {
  writePhoneFile();
  answer("777");
  Terminal& t = start();
  t.call().entryPassword = "before";
  rig.keys.push(keys::alt(scan::altL));
  rig.keys.pushText("777");
  rig.keys.push(keys::enter);
  t.turn();
  EXPECT_NE(log().find("Manually Dialing: 777"), std::string::npos) << log();
  EXPECT_NE(log().find("Connected To: Manualy Entered At 2400 Baud"), std::string::npos) << log();
  EXPECT_EQ(t.call().entryPassword, "before");
  EXPECT_EQ(t.call().bbsName, "");
  EXPECT_FALSE(t.script().running());
  EXPECT_EQ(t.state().carrierPollCount, carrierPollTurns - carrierPollTurnsAfterDial);
}

TEST_F(TerminalCallsTest, ADueInstructionRunsInTheNextTurnWithoutTheLoopSleeping) {
  compile("RUN", "sendstring a\nsendstring b\nsendstring c\n");
  Terminal& t = start();
  ASSERT_TRUE(t.script().startScript("RUN"));
  rig.line.takeSent();
  // The virtual clock moves on when something waits, so an unchanged time after three turns shows
  // that no turn slept between instructions.
  const int64_t before = rig.clock.nowMillis();
  for (int i = 0; i < 3; ++i) t.turn();
  EXPECT_EQ(rig.line.takeSent(), "abc");
  EXPECT_EQ(rig.clock.nowMillis(), before);
  t.turn();  // the end of the script: nothing is due, the idle turn waits
  EXPECT_FALSE(t.script().running());
}

TEST_F(TerminalCallsTest, TheAnswerToAWaitGoesOutBeforeTheBytesAfterItAreShown) {
  compile("RUN", "waitforstring ok\nsendstring seen\n");
  // Must be set before start(), because build() copies it into the terminal's parts. It ends run()
  // once the script's answer has gone out, and reads sent() because takeSent() would empty the
  // record.
  rig.endRequested = [this] { return rig.line.sent().find("seen") != std::string::npos; };
  Terminal& t = start();
  ASSERT_TRUE(t.script().startScript("RUN"));
  t.turn();
  rig.line.takeSent();
  // npos means that nothing has been sent yet. The callback counts the y's on the screen at the
  // first byte sent and ignores later bytes, so zero proves that the answer went out before any
  // text after "ok" was shown.
  std::size_t shownAfter = std::string::npos;
  rig.line.setOnSend([&](uint8_t) {
    if (shownAfter == std::string::npos) {
      const std::string screen = rig.screenText();
      shownAfter = static_cast<std::size_t>(std::count(screen.begin(), screen.end(), 'y'));
    }
  });
  // A colour sequence inside the word, in a stream the loop takes many bytes a turn of.
  rig.line.deliver(std::string(3000, 'x') + "o\x1b[31mk" + std::string(3000, 'y'));
  t.run();
  EXPECT_EQ(shownAfter, 0u);
  EXPECT_EQ(rig.line.sent(), "seen");
}

// Switching off twice must log "Off" twice, which a plain toggle would not do. The switch ends on
// because of the later instruction. Eight turns leave room for the six instructions and the end of
// the script.
TEST_F(TerminalCallsTest, AutoTransferInstructionsSetTheSwitchAndTheScriptGoesOnPastItsTransfers) {
  compile("AT", "autotransferoff\nautotransferoff\nupload\nasciiupload FILE.TXT\nautotransferon\nsendstring done\n");
  TerminalRig::write("FILE.TXT", "");  // an empty upload ends as it starts
  Terminal& t = start();
  ASSERT_TRUE(t.script().startScript("AT"));
  rig.line.takeSent();
  for (int i = 0; i < 8; ++i) t.turn();
  EXPECT_FALSE(t.script().running());
  EXPECT_TRUE(t.config().autoDownloads);
  EXPECT_EQ(rig.line.takeSent(), "done");
  const std::string text = log();
  const std::size_t off = text.find("Auto Transfer Turned Off");
  ASSERT_NE(off, std::string::npos) << text;
  EXPECT_NE(text.find("Auto Transfer Turned Off", off + 1), std::string::npos) << "off twice stays off" << text;
  EXPECT_NE(text.find("Auto Transfer Turned On", off), std::string::npos) << text;
}

TEST_F(TerminalCallsTest, F9AsksToTerminateARunningScriptAndTheEndOfTheProgramStopsIt) {
  compile("WAIT", "waitforstring never\n");
  Terminal& t = start();
  ASSERT_TRUE(t.script().startScript("WAIT"));
  rig.keys.push(keys::alt(scan::f9));
  rig.keys.push(keys::esc);          // No: the script goes on
  rig.settle();
  EXPECT_TRUE(t.script().running());
  // The script is still in its wait here, so it is the end of the program that stops it, without
  // another turn.
  t.endProgram();
  EXPECT_FALSE(t.script().running());
}

}  // namespace
}  // namespace dorv::test
