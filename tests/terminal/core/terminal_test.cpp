// The terminal on fake parts: start-up and its fatal ends, the loop's order (bytes
// before keys, the carrier poll, the chat strings), the exit question and the end.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "terminal/core/status_line.h"
#include "terminal/core/terminal_rig.h"

namespace dorv::test {
namespace {

// Only the protocol at index has a start string to watch for.
void watchOnly(ConfigRecord& config, std::size_t index, const std::string& startString) {
  // The other strings are cleared so that no default can start a download in the test's place.
  // Call this before rig.start(), which writes the configuration. The index counts from zero while
  // startDownload gets the number from one: index 1 arrives as protocol 2. In the string, ^X
  // stands for the single byte 0x18.
  for (ProtocolEntry& protocol : config.protocols) protocol.autoDownloadString.clear();
  config.protocols[index].autoDownloadString = startString;
}

constexpr KeyWord altX = extendedKey(scan::altX);

struct FatalCase {
  const char* name;
  std::string fileBytes;  // empty name: no file at all
  // Kept apart from empty fileBytes, which would still create a file, of length zero.
  bool noFile;
  const char* expected;
};

class StartUpFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(StartUpFatal, StopsWithItsMessage) {
  TerminalRig rig;
  const FatalCase& c = GetParam();
  if (!c.noFile) TerminalRig::write("dorvterm.cfg", c.fileBytes);
  // build() and startUp() are called separately because rig.start() would first write a valid
  // configuration over the case's file.
  rig.build();
  StartOutcome out = rig.terminal->startUp();
  EXPECT_FALSE(out.running);
  EXPECT_EQ(out.error, c.expected);
  EXPECT_EQ(out.output, "");
  EXPECT_EQ(out.exitStatus, 1);
  // The configuration is checked before the port is touched, so a fatal end leaves the line closed
  // and silent.
  EXPECT_FALSE(rig.line.isOpen());
  EXPECT_EQ(rig.line.sent(), "");
}

// Makes a record that is valid except for its version, so that the version check alone can refuse
// it. The record begins with a length byte and then the characters: "1.20" gives 4, '1', '.', '2',
// '0'. The total size does not change, which keeps the case apart from the short file.
std::string recordWithVersion(const char* version) {
  ConfigBytes bytes = ConfigRecord::defaults().encode();
  bytes[0] = static_cast<uint8_t>(std::string(version).size());
  for (std::size_t i = 0; i < bytes[0]; ++i) bytes[1 + i] = static_cast<uint8_t>(version[i]);
  return std::string(bytes.begin(), bytes.end());
}

// The 100 zero bytes are too few for a record, so that case fails on its size. The case names
// become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpFatal,
    ::testing::Values(
        FatalCase{"missing", "", true,
                  "\nFatal - Dorvane Terminal configuration file missing or dos error.\n\n"
                  "Run dorvcfg in this directory to make dorvterm.cfg, then start dorvterm again.\n\n"},
        FatalCase{"short", std::string(100, '\0'), false,
                  "\nFatal - Error In Dorvane Terminal configuration file !!!\n\n"
                  "Please run DorvCfg and configure DorvTerm again !!!\n\n"},
        FatalCase{"wrongVersion", recordWithVersion("1.20"), false,
                  "\nFatal - Wrong Dorvane Terminal Configuration File Version !!!\n\n"
                  "Please run DorvCfg and configure DorvTerm again !!!\n\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StartUp, DefaultsShowStatusLineSendInitAndLog) {
  TerminalRig rig;
  StartOutcome out = rig.start();
  ASSERT_TRUE(out.running) << out.output;
  EXPECT_EQ(rig.line.sent(), "ATZ\r");
  EXPECT_EQ(rig.row(25).substr(0, 27), "Alt-Z - Help  F10 - Menu \xB3 ");
  // The help text fills columns 1 to 27, so the line settings begin in column 28, offset 27. The
  // call state follows in column 67.
  EXPECT_EQ(rig.row(25).substr(27, 16), "COM1 1200 N81   ");
  EXPECT_EQ(rig.row(25).substr(66, 13), "Offline 00:00");
  EXPECT_EQ(rig.screen.attrAt(1, 25), 0x70);
  // The last cell differs from the rest of the line by the top bit of its attribute, 0x80.
  EXPECT_EQ(rig.screen.attrAt(80, 25), 0xF0);
  // The title (10 ticks) and the carrier settling (2 ticks) took their time.
  EXPECT_GE(rig.clock.nowMillis(), 12 * tickMillis);
  // The title has been cleared away again.
  EXPECT_EQ(rig.row(10), std::string(80, ' '));
  const std::string log = TerminalRig::read("Dorvane.Log");
  EXPECT_NE(log.find("  Log File Opened\n"), std::string::npos) << log;
  // The log writes the carriage return of "ATZ\r" in caret form, as ^M.
  EXPECT_NE(log.find("  Sending Init String: ATZ^M\n"), std::string::npos) << log;
  EXPECT_EQ(rig.terminal->defaultLineSettings().baudRate, 1200);
}

// The user's window as a test sets it: too small until waitUntilFits, which makes it
// fit or, when the user leaves, returns false.
struct TestWindowFit final : WindowFit {
  bool fitting = false;
  bool userLeaves = false;
  int waits = 0;
  // Runs before the wait is decided, so a test can look at the line while the window is still too
  // small.
  std::function<void()> whileWaiting;
  bool fits() override { return fitting; }
  bool waitUntilFits() override {
    ++waits;
    if (whileWaiting) whileWaiting();
    if (userLeaves) return false;
    fitting = true;
    return true;
  }
};

TEST(StartUp, AWindowTooSmallHoldsEverythingBackUntilItFits) {
  TerminalRig rig;
  TestWindowFit window;
  // A value the hook cannot leave behind, so a hook that never ran is not mistaken for a silent
  // line.
  std::string sentWhileWaiting = "not asked";
  window.whileWaiting = [&] { sentWhileWaiting = rig.line.sent(); };
  rig.windowFit = &window;
  ASSERT_TRUE(rig.start().running);
  EXPECT_EQ(window.waits, 1);
  EXPECT_EQ(sentWhileWaiting, "") << "no init string while the window is too small";
  EXPECT_EQ(rig.line.sent(), "ATZ\r") << "the init string once it fits";
}

TEST(StartUp, LeavingWhileTheWindowIsTooSmallEndsWithTheFarewellAndSendsNothing) {
  TerminalRig rig;
  TestWindowFit window;
  window.userLeaves = true;
  rig.windowFit = &window;
  const StartOutcome out = rig.start();
  EXPECT_FALSE(out.running);
  // Leaving is the user's choice and ends with status 0, unlike the fatal ends, which give 1.
  EXPECT_EQ(out.exitStatus, 0);
  EXPECT_NE(out.output.find("Thanks For Using DorvTerm !!!"), std::string::npos) << out.output;
  EXPECT_EQ(rig.line.sent(), "");
}

TEST(MainLoop, AWindowThatShrinksHoldsTheLoopAndLeavingEndsIt) {
  TerminalRig rig;
  TestWindowFit window;
  window.fitting = true;
  rig.windowFit = &window;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  rig.line.takeSent();
  rig.keys.pushText("typed");
  // Shrunk only after the keys were queued, so the next turn has both to deal with and must look
  // at the window first.
  window.fitting = false;
  window.userLeaves = true;
  rig.terminal->turn();
  EXPECT_TRUE(rig.terminal->state().exitRequested) << "Alt-X while the message was up: no exit question";
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_FALSE(rig.keys.empty()) << "no key was taken while the window was too small";
}

TEST(StartUp, DuringACallSendsNothingAndAdoptsTheLineSettings) {
  TerminalRig rig;
  // With the carrier up before start-up, the terminal takes itself to be in a call and keeps back
  // the init string, which would otherwise go to the board.
  rig.line.setCarrier(true);
  rig.line.setState({2400, 0x1A});  // 7 data bits, even parity, 1 stop bit
  ASSERT_TRUE(rig.start().running);
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_TRUE(rig.terminal->call().online);
  // The configuration said 1200; the line's own speed replaces it, so the running call is not
  // disturbed.
  EXPECT_EQ(rig.terminal->config().baudRate, 2400);
  EXPECT_EQ(rig.row(25).substr(27, 16), "COM1 2400 E71   ");
  EXPECT_EQ(rig.row(25).substr(66, 8), " Online ");
}

TEST(StartUp, MacroFile) {
  {
    TerminalRig rig;  // missing: ten empty macros
    ASSERT_TRUE(rig.start().running);
    EXPECT_EQ(rig.terminal->macroBlock()[0], 0);
  }
  {
    TerminalRig rig;
    // Ten macros of 256 bytes each make the 2560 bytes of a macro file.
    std::string block(2560, '\0');
    // Offset 256 is the second macro: a length byte of 3, then its text. The literal is split
    // because the A of "ATH" would otherwise be read as another digit of the hex escape.
    block.replace(256, 4, "\x03" "ATH");
    TerminalRig::write("DORVTERM.MAC", block);  // found whatever the case of its name
    ASSERT_TRUE(rig.start().running);
    EXPECT_EQ(rig.terminal->macroBlock()[256], 3);
    EXPECT_EQ(rig.terminal->macroBlock()[257], 'A');
  }
  {
    TerminalRig rig;
    // A file of the wrong length is fatal, whereas a missing one just gives empty macros.
    TerminalRig::write("dorvterm.mac", std::string(100, 'x'));
    StartOutcome out = rig.start();
    EXPECT_FALSE(out.running);
    EXPECT_NE(out.error.find("macro file dorvterm.mac"), std::string::npos) << out.error;
    EXPECT_EQ(out.exitStatus, 1);
    EXPECT_FALSE(rig.line.isOpen());
  }
}

TEST(StartUp, PortThatCannotOpenEndsWithTheFatalLineAndTheFarewell) {
  TerminalRig rig;
  rig.line.setOpenFailure("no such device");
  StartOutcome out = rig.start();
  EXPECT_FALSE(out.running);
  // The reason given by the line stands in brackets in the error text, while the farewell goes to
  // the ordinary output.
  EXPECT_EQ(out.error, "Com Port Fatal Error !!!\n(no such device)\n\n");
  EXPECT_EQ(out.output, "Thanks For Using DorvTerm !!!\n\n");
  EXPECT_EQ(out.exitStatus, 1);
  EXPECT_EQ(rig.line.sent(), "");
}

TEST(MainLoop, FirstCarrierPollInTheSecondTurn) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  // Raised after start-up, which would otherwise have found the call itself and left the loop's
  // poll nothing to discover.
  rig.line.setCarrier(true);
  rig.terminal->turn();
  EXPECT_FALSE(rig.terminal->call().online);
  rig.terminal->turn();
  EXPECT_TRUE(rig.terminal->call().online);
  EXPECT_EQ(rig.row(25).substr(66, 8), " Online ");
  EXPECT_NE(TerminalRig::read("Dorvane.Log").find("  Modem Online\n"), std::string::npos);
}

TEST(MainLoop, IdleTurnsSleepAndStillPollTheCarrierWithinASecond) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  // Gets past the early poll of the second turn, so that the carrier rises between two polls and
  // the full wait is measured.
  for (int i = 0; i < 3; ++i) rig.terminal->turn();
  rig.line.setCarrier(true);
  const int64_t since = rig.clock.nowMillis();
  int turns = 0;
  // The limit of 100 turns keeps a poll that never comes from hanging the test.
  while (!rig.terminal->call().online && turns < 100) {
    rig.terminal->turn();
    ++turns;
  }
  ASSERT_TRUE(rig.terminal->call().online);
  EXPECT_LE(rig.clock.nowMillis() - since, 1000);
  // Far fewer turns than the 500 a busy loop makes between polls: the idle turns slept.
  EXPECT_LT(turns, 20);
  // The virtual clock moves only when something waits on it or advances it, so this shows that the
  // idle turns really slept.
  EXPECT_GT(rig.clock.nowMillis() - since, 100);
}

TEST(MainLoop, CarrierLossLogsAndShowsOffline) {
  TerminalRig rig;
  rig.line.setCarrier(true);
  ASSERT_TRUE(rig.start().running);
  // Three minutes of call time, so that the 00:00 checked below is a timer set back and not one
  // that had barely begun.
  rig.clock.advance(3 * 60 * 1000);
  // Delivered before the carrier drops: the board's last words must still reach the screen after
  // the call has ended.
  rig.line.deliver("\r\nNO CARRIER\r\n");
  rig.line.setCarrier(false);
  for (int i = 0; i < 40; ++i) rig.terminal->turn();
  EXPECT_FALSE(rig.terminal->call().online);
  EXPECT_EQ(rig.row(25).substr(66, 13), "Offline 00:00");
  EXPECT_NE(rig.screenText().find("NO CARRIER"), std::string::npos);
  EXPECT_NE(TerminalRig::read("Dorvane.Log").find("  Modem Offline\n"), std::string::npos);
}

TEST(MainLoop, RunTurnsExactlyAsTurnByTurn) {
  // The same stream, once turn by turn and once through run: the same counts, polls
  // and screen at the end.
  auto drive = [](bool useRun) {
    auto rig = std::make_unique<TerminalRig>();
    int polls = 0;  // the loop asks at every carrier poll; it ends part-way through the stream
    // True at the twelfth poll alone, which sets the end of the loop at the same point of the
    // stream for both ways of driving it.
    rig->endRequested = [&polls] { return ++polls == 12; };
    EXPECT_TRUE(rig->start().running);
    std::string page;
    // The colour changes from line to line through eight values, so the stream mixes escape
    // sequences with text and line ends.
    for (int i = 0; i < 700; ++i) page += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
    rig->line.deliver(page);
    rig->line.setCarrier(true);
    Terminal& t = *rig->terminal;
    if (useRun) {
      t.run();
    } else {
      while (!t.state().exitRequested) t.turn();
    }
    // The counters and the bytes left on the line would differ if run() counted turns or consumed
    // bytes in another way than turn(), even where the screens looked alike.
    return std::make_tuple(t.state().carrierPollCount, t.state().clockRefreshCount, t.call().online, rig->screenText(),
                           rig->line.pending());
  };
  EXPECT_EQ(drive(true), drive(false));
}

TEST(MainLoop, ReceivedBytesComeBeforeKeys) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.line.takeSent();
  // Short enough that the terminal does not break off to look at the keys; the next test sends a
  // flood that is long enough.
  rig.line.deliver(std::string(2000, 'x'));
  rig.keys.push('k');
  // After 1990 turns the 2000 bytes are not yet used up, so the key must still be waiting.
  // settle() then drains the rest and lets it out.
  for (int i = 0; i < 1990; ++i) rig.terminal->turn();
  EXPECT_EQ(rig.line.sent(), "");
  rig.settle();
  EXPECT_EQ(rig.line.sent(), "k");
}

TEST(MainLoop, AFloodLetsAWaitingKeyInBetweenTwoRuns) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.line.takeSent();
  constexpr std::size_t flood = 64 * 1024;
  rig.line.deliver(std::string(flood, 'x'));
  rig.keys.push('k');
  // Left empty when nothing is sent at all, which the test tells apart from a key sent after the
  // flood.
  std::optional<bool> floodLeftWhenSent;
  // Asks at the very moment of sending whether flood bytes are left, in each place they can wait:
  // on the line, in the terminal's own buffer and in the driver.
  rig.line.setOnSend([&](uint8_t) {
    floodLeftWhenSent = rig.line.pending() > 0 || rig.terminal->receivedWaiting() > 0 ||
                        rig.terminal->driver().byteAvailable();
  });
  rig.settle();
  EXPECT_EQ(rig.line.sent(), "k");
  ASSERT_TRUE(floodLeftWhenSent.has_value());
  EXPECT_TRUE(*floodLeftWhenSent) << "the key waited for the whole flood";
}

TEST(MainLoop, TypedKeysGoToTheLineAndEchoWhenAsked) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.line.takeSent();
  rig.keys.pushText("AT");
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "AT");
  // Without local echo a typed key shows only if the board sends it back, and the fake line sends
  // nothing.
  EXPECT_EQ(rig.screen.charAt(1, 1), ' ');
  // Set in the running call, so it applies to the next keys without a new start.
  rig.terminal->call().localEcho = true;
  rig.keys.pushText("hi");
  rig.keys.push(0x4800);  // an extended key sends nothing yet
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "hi");
  EXPECT_EQ(rig.row(1).substr(0, 2), "hi");
}

TEST(MainLoop, WhatATurnSendsGoesToTheLineInOneWrite) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  // The writes of start-up are counted here and skipped below, leaving only those the test caused.
  const size_t before = rig.line.writes().size();
  // The first sequence puts the cursor at row 5, column 10, and the second asks where it is. The
  // answer is ESC[5;10R, seven bytes which must not go out as seven writes.
  rig.line.deliver("\x1b[5;10H\x1b[6n");  // a board's probe: the report is one write
  rig.keys.pushText("q");
  rig.settle();
  const std::vector<std::string> writes(rig.line.writes().begin() + static_cast<std::ptrdiff_t>(before),
                                        rig.line.writes().end());
  EXPECT_EQ(writes, (std::vector<std::string>{"\x1b[5;10R", "q"}));
}

TEST(MainLoop, ChatStringClearsTheScreenAndShowsItself) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  // A blue background and a line of old text come first, so that both the clearing and the return
  // to black can be seen. The chat string itself arrives on row 2.
  rig.line.deliver("\x1b[44mold text\r\nSysOp Chat Mode");
  rig.settle();
  // The string is put back at the top of the cleared screen, with 0xFF in the cell after it.
  EXPECT_EQ(rig.row(1).substr(0, 16), "SysOp Chat Mode\xFF");
  EXPECT_EQ(rig.row(2), std::string(80, ' '));
  // The mask keeps the background bits of the attribute and ignores the text colour.
  EXPECT_EQ(rig.screen.attrAt(40, 1) & 0x70, 0);  // black background
  EXPECT_EQ(rig.terminal->screenWriter().backColor(), 0);
}

TEST(MainLoop, BellSoundsOnlyWithSoundsOn) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.line.deliver("\a");
  rig.settle();
  ASSERT_EQ(rig.speaker.tones.size(), 1u);
  EXPECT_EQ(rig.speaker.tones[0], std::make_pair(1000, 4));
  // Changed in the live configuration: the switch is looked at when a bell arrives, not just at
  // start-up.
  rig.terminal->config().soundsOn = false;
  rig.line.deliver("\a");
  rig.settle();
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
}

// A board's burst of bells takes no time of the loop: the key typed behind them goes out
// with the clock where it was (each bell once held the loop for the tone's 4 ticks).
TEST(MainLoop, ABurstOfBellsHoldsNeitherTheLoopNorTheKeys) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  rig.line.takeSent();
  const int64_t before = rig.clock.nowMillis();
  // At 4 ticks a bell, 200 bells would hold the loop for 800 ticks if each were waited for. The
  // limit below is less than the time of a single one.
  rig.line.deliver(std::string(200, '\a') + "after");
  rig.keys.push('k');
  rig.settle();
  EXPECT_EQ(rig.line.sent(), "k");
  EXPECT_NE(rig.screenText().find("after"), std::string::npos) << rig.screenText();
  EXPECT_LT(rig.clock.nowMillis() - before, 4 * tickMillis) << "the bells waited on the clock";
}

TEST(MainLoop, CaptureGetsTheShownCharactersInOrder) {
  TerminalRig rig;
  rig.config.captureOn = true;
  ASSERT_TRUE(rig.start().running);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "line " + std::to_string(i) + "\r\n";
    expected += line;
  }
  rig.line.deliver("\x1b[1;33m");  // not shown, not captured
  rig.line.deliver(expected);
  // The user opens the exit question in the middle and says no.
  rig.keys.push(altX);
  rig.keys.push(keys::esc);
  // The stream is 228,890 bytes long, more than twice the 100,000 turns settle() allows by
  // default, so the limit is raised.
  rig.settle(2000000);
  EXPECT_FALSE(rig.terminal->state().exitRequested);
  // Ends the session before the file is read, so that what the capture still held has been written
  // out.
  rig.terminal->endProgram();
  const std::string captured = TerminalRig::read("Dorvane.Cap");
  EXPECT_EQ(captured.size(), expected.size());
  // Compared as a plain truth value, so a failure does not print two texts of over 200,000
  // characters.
  EXPECT_TRUE(captured == expected);
}

TEST(MainLoop, CommandLineArgumentsReachTheDialingHookOnce) {
  TerminalRig rig;
  rig.writeConfig();
  struct Dial final : CommandLineDial {
    std::vector<std::vector<std::string>> calls;
    void dialFromCommandLine(const std::vector<std::string>& arguments) override { calls.push_back(arguments); }
  } dial;
  rig.commandLineDial = &dial;
  // rig.start() builds without arguments, so the configuration and the terminal are prepared by
  // hand here.
  Terminal& t = rig.build({"3"});
  ASSERT_TRUE(t.startUp().running);
  // Further turns, to show that the arguments are handed over once and not at each pass of the
  // loop.
  for (int i = 0; i < 5; ++i) t.turn();
  EXPECT_EQ(dial.calls, (std::vector<std::vector<std::string>>{{"3"}}));
}

TEST(ReceiveChain, AutoDownloadStringStartsOnlyWhileOnline) {
  TerminalRig rig;
  watchOnly(rig.config, 1, "**^XB00");
  struct Downloads final : AutomaticDownload {
    std::vector<int> started;
    void startDownload(int protocol) override { started.push_back(protocol); }
  } downloads;
  std::vector<int>& started = downloads.started;
  rig.automaticDownload = &downloads;
  ASSERT_TRUE(rig.start().running);
  // The literal is split after \x18 because the B that follows is a hex digit and would be taken
  // into the escape.
  rig.line.deliver("**\x18" "B00");
  rig.settle();
  EXPECT_TRUE(started.empty());  // offline
  rig.line.setCarrier(true);
  // The carrier is noticed by the loop's poll, which comes within these turns. Without them the
  // string might arrive with the online flag still down.
  for (int i = 0; i < 3; ++i) rig.terminal->turn();
  ASSERT_TRUE(rig.terminal->call().online);
  rig.line.deliver("***\x18" "B00");  // the third asterisk breaks the match
  rig.settle();
  EXPECT_TRUE(started.empty());
  // The x cannot begin the string, so the matcher starts afresh and the two asterisks after it
  // count as the first two characters.
  rig.line.deliver("x**\x18" "B00");
  rig.settle();
  // Exactly one start out of three arrivals; the number is 2 because the watched entry has index
  // 1.
  EXPECT_EQ(started, std::vector<int>{2});
}

TEST(ReceiveChain, AStartStringRightAfterTheCarrierRoseStartsBeforeTheNextPoll) {
  TerminalRig rig;
  watchOnly(rig.config, 4, "**^XB00");
  struct Downloads final : AutomaticDownload {
    TerminalRig& rig;
    std::vector<std::pair<int, bool>> started;  // protocol, the loop's online flag then
    explicit Downloads(TerminalRig& r) : rig(r) {}
    // Keeps the loop's online flag as it was at the start of the download, which is what this test
    // is about.
    void startDownload(int protocol) override { started.emplace_back(protocol, rig.terminal->call().online); }
  } downloads(rig);
  rig.automaticDownload = &downloads;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  // Just after a carrier poll, so that the loop takes the next one half a second on.
  for (int i = 0; i < 10 && rig.terminal->state().carrierPollCount != 0; ++i) rig.terminal->turn();
  // A count of zero means a poll has just been made, so the next is as far off as it can be. If
  // the poll came first, the flag would be up and the test would prove nothing.
  ASSERT_EQ(rig.terminal->state().carrierPollCount, 0);
  ASSERT_FALSE(rig.terminal->call().online);
  rig.line.setCarrier(true);
  rig.line.deliver("CONNECT 2400\r\n**\x18" "B00");
  rig.settle();
  // The download starts although the flag is still down, so the decision rests on the line's
  // carrier and not on the loop's last poll. Index 4 arrives as protocol 5.
  EXPECT_EQ(downloads.started, (std::vector<std::pair<int, bool>>{{5, false}}));
}

TEST(ReceiveChain, BytesAfterAStartStringCanBeHandedOver) {
  TerminalRig rig;
  watchOnly(rig.config, 0, "GO");
  rig.line.setCarrier(true);
  struct Handover final : AutomaticDownload {
    TerminalRig& rig;
    std::string handed;
    explicit Handover(TerminalRig& r) : rig(r) {}
    void startDownload(int) override {
      uint8_t bytes[64];
      // The bytes behind the start string have already left the line and wait in the terminal. A
      // download has to fetch them here, or the start of the transfer would be shown as text
      // instead.
      std::size_t n = rig.terminal->takeReceivedWaiting(bytes, sizeof bytes);
      handed.assign(reinterpret_cast<char*>(bytes), n);
    }
  } handover(rig);
  std::string& handed = handover.handed;
  rig.automaticDownload = &handover;
  ASSERT_TRUE(rig.start().running);
  rig.line.deliver("xGOdata");
  rig.settle();
  EXPECT_EQ(handed, "data");
  // The start string is shown like other text, but the four bytes taken by the handover are not.
  EXPECT_EQ(rig.row(1).substr(0, 4), "xGO ");
}

TEST(ReceiveChain, ABrokenChatStringIsNotTriedAgainFromItsFirstByte) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  // The first S matches, and the second breaks the match where a y was due. That second S is not
  // tried as a new beginning, so the rest finds no match and the text stays as ordinary output.
  rig.line.deliver("SSysOp Chat Mode");
  rig.settle();
  EXPECT_EQ(rig.row(1).substr(0, 16), "SSysOp Chat Mode");
  // The space leaves the matcher at its beginning, so this time the S counts as the first
  // character and the chat screen appears.
  rig.line.deliver(" SysOp Chat Mode");
  rig.settle();
  EXPECT_EQ(rig.row(1).substr(0, 16), "SysOp Chat Mode\xFF");
}

TEST(ReceiveChain, OnlyShownCharactersReachTheCopiesOfWhatWasShown) {
  TerminalRig rig;
  rig.config.captureOn = true;
  ASSERT_TRUE(rig.start().running);
  // The colour change and the clearing sequence leave no trace in the capture, while the form feed
  // between b and c is kept.
  rig.line.deliver("a\x1b[1mb\x1b[2J\x0c" "c");
  rig.settle();
  rig.terminal->endProgram();
  EXPECT_EQ(TerminalRig::read("Dorvane.Cap"), "ab\x0c" "c");
}

struct ExitAnswer {
  const char* name;
  // Pushed behind Alt-X, so the question itself reads them.
  std::vector<KeyWord> keys;
  bool leaves;
};

class ExitQuestion : public ::testing::TestWithParam<ExitAnswer> {};

TEST_P(ExitQuestion, OnlyYesEndsTheLoop) {
  TerminalRig rig;
  ASSERT_TRUE(rig.start().running);
  rig.keys.push(altX);
  for (KeyWord k : GetParam().keys) rig.keys.push(k);
  rig.settle();
  EXPECT_EQ(rig.terminal->state().exitRequested, GetParam().leaves);
  EXPECT_EQ(rig.line.sent(), "ATZ\r");  // Alt-X itself is not sent
  // The question is gone again, the status line back.
  EXPECT_EQ(rig.row(12).substr(21, 33), std::string(33, ' '));
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestion,
                         ::testing::Values(ExitAnswer{"Enter", {keys::enter}, true},
                                           ExitAnswer{"Y", {'y'}, true},
                                           ExitAnswer{"Esc", {keys::esc}, false},
                                           ExitAnswer{"N", {'N'}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Hands out its keys, then, when a dialog waits for one more, notes the screen and
// answers Esc.
class SnapshotKeys final : public KeySource {
 public:
  SnapshotKeys(ScriptedKeys& keys, TerminalRig& rig) : keys_(keys), rig_(rig) {}
  // The timeout tells who is asking. The main loop polls with zero or more and is told there is no
  // key, whereas a dialog waits without limit, with a negative value. Only then is the screen
  // noted, and the Esc lets the dialog end instead of waiting for ever.
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (!keys_.empty()) return keys_.nextKey(timeoutMillis);
    if (timeoutMillis >= 0) return std::nullopt;
    shown = rig_.screenText();
    return keys::esc;
  }
  std::string shown;

 private:
  ScriptedKeys& keys_;
  TerminalRig& rig_;
};

TEST(ExitQuestion, ShowsItsWindow) {
  TerminalRig rig;
  SnapshotKeys snapshot(rig.keys, rig);
  rig.keySource = &snapshot;
  ASSERT_TRUE(rig.start().running);
  rig.keys.push(altX);
  rig.settle();
  ASSERT_FALSE(snapshot.shown.empty());
  // Row r starts at (r - 1) * 81 because of the newline after each row: row 10 is at 729.
  auto row = [&](int r) { return snapshot.shown.substr(static_cast<std::size_t>((r - 1) * 81), 80); };
  EXPECT_NE(row(10).find("[ E X I T ]"), std::string::npos) << snapshot.shown;
  // The upper left corner in column 22 of row 10; the lower right one is in column 54 of row 14.
  EXPECT_EQ(row(10)[21], '\xD5');
  EXPECT_EQ(row(14)[53], '\xBE');
  EXPECT_EQ(row(12).substr(24, 18), "Exit Dorvane: Yes ");
  // The Esc given by the key source answered the question with no.
  EXPECT_FALSE(rig.terminal->state().exitRequested);
}

TEST(StartUp, ShowsTheTitleForTenTicks) {
  TerminalRig rig;
  rig.writeConfig();
  // What the user's display shows at each forced refresh, which comes before each wait.
  struct Shown final : DisplayRefresh {
    TerminalRig& rig;
    std::vector<std::pair<int64_t, std::string>> waits;
    explicit Shown(TerminalRig& r) : rig(r) {}
    void refreshDisplay(bool force) override {
      // A forced refresh marks the start of a wait, so the time between two entries is the length
      // of the first wait.
      if (force) waits.emplace_back(rig.clock.nowMillis(), rig.screenText());
    }
  } shown(rig);
  auto& waits = shown.waits;
  rig.display = &shown;
  rig.build();
  ASSERT_TRUE(rig.terminal->startUp().running);
  bool titleSeen = false;
  for (std::size_t i = 0; i < waits.size(); ++i) {
    if (waits[i].second.find("Version 1.21") == std::string::npos) continue;
    titleSeen = true;
    // Nothing else waits before the loop starts: the next wait or the end of start-up.
    const int64_t next = i + 1 < waits.size() ? waits[i + 1].first : rig.clock.nowMillis();
    EXPECT_EQ(next - waits[i].first, 10 * tickMillis);
    // 24 rows of 81 characters come before row 25, so this is the status line, still blank while
    // the title is up.
    EXPECT_EQ(waits[i].second.substr(24 * 81, 80), std::string(80, ' '));  // row 25 not yet drawn
  }
  // Without this the test would pass if no title were ever shown, as the checks in the loop would
  // all be skipped.
  EXPECT_TRUE(titleSeen);
}

TEST(LineNotices, BreakShowsItsWindowWhileTheBreakLasts) {
  TerminalRig rig;
  struct Shown final : DisplayRefresh {
    TerminalRig& rig;
    std::string during;
    explicit Shown(TerminalRig& r) : rig(r) {}
    void refreshDisplay(bool force) override {
      // Each forced refresh overwrites the last, which leaves the screen as it was when the break
      // began to wait.
      if (force) during = rig.screenText();
    }
  } shown(rig);
  std::string& during = shown.during;
  rig.display = &shown;
  ASSERT_TRUE(rig.start().running);
  // Start-up forces refreshes of its own, so what they left is dropped before the break.
  during.clear();
  rig.terminal->driver().sendBreak();
  EXPECT_NE(during.find("[ BREAK SIGNAL ]"), std::string::npos) << during;
  EXPECT_NE(during.find("Sending Break Signal..."), std::string::npos);
  EXPECT_EQ(rig.screenText().find("BREAK"), std::string::npos);
  // One time for the break switched on and one for it switched off; the difference is how long it
  // lasted.
  ASSERT_EQ(rig.line.breakTimes().size(), 2u);
  EXPECT_EQ(rig.line.breakTimes()[1] - rig.line.breakTimes()[0], 18 * tickMillis);
}

TEST(End, ClosesThePortWithoutHangingUpAndSaysGoodbye) {
  TerminalRig rig;
  rig.line.setCarrier(true);
  ASSERT_TRUE(rig.start().running);
  // Set before run() is entered, so the loop has nothing to do and the test is left with the
  // ending alone.
  rig.terminal->state().exitRequested = true;
  rig.terminal->run();
  const std::string out = rig.terminal->endProgram();
  EXPECT_EQ(out, "Thanks For Using DorvTerm !!!\n\n");
  EXPECT_FALSE(rig.line.isOpen());
  // The carrier was up from the beginning, so no init string went out either: the call is left
  // exactly as it stood.
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.row(1).substr(0, 30), "Thanks For Using DorvTerm !!! ");
  EXPECT_EQ(rig.screen.attrAt(1, 1), 0x07);
  EXPECT_EQ(rig.row(25), std::string(80, ' '));
  const std::string log = TerminalRig::read("Dorvane.Log");
  EXPECT_NE(log.find("  Log File Closed\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace dorv::test

namespace dorv::test {
namespace {

// A display that draws unforced at most every 16 ms, as the host display does, and
// keeps each frame it drew with its time.
class FrameRateDisplay final : public DisplayRefresh {
 public:
  FrameRateDisplay(const Clock& clock, const TerminalRig& rig) : clock_(clock), rig_(rig) {}
  // A forced refresh draws whatever the time and also restarts the 16 ms, so an unforced one
  // shortly after it is dropped. The very first refresh is drawn in any case, since there is no
  // earlier frame to measure from.
  void refreshDisplay(bool force) override {
    const int64_t now = clock_.nowMillis();
    if (!force && drawn_ && now - last_ < interval) return;
    drawn_ = true;
    last_ = now;
    frames.emplace_back(now, rig_.screenText());
  }
  // Tells the loop how long it may sleep before a held-back change can be drawn. With the last
  // frame at 100 and the clock at 105 it gives 11; once the 16 ms are over it stays at 0 and does
  // not go negative.
  int64_t millisToNextRefresh() const override {
    return drawn_ ? std::max<int64_t>(last_ + interval - clock_.nowMillis(), 0) : 0;
  }
  static constexpr int64_t interval = 16;
  std::vector<std::pair<int64_t, std::string>> frames;

 private:
  const Clock& clock_;
  const TerminalRig& rig_;
  bool drawn_ = false;
  int64_t last_ = 0;
};

TEST(MainLoop, BytesWithinAFramesTimeOfTheLastAreShownAtTheDisplaysNextFrame) {
  TerminalRig rig;
  FrameRateDisplay display(rig.clock, rig);
  rig.display = &display;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  struct Case {
    int64_t after;  // since the last frame
    int64_t shownAt;
  };
  // A burst just after a frame (as a stream's packets follow one another) waits for
  // the next one; a burst after a quiet spell is shown as soon as the line pauses.
  for (const Case c : {Case{5, FrameRateDisplay::interval}, Case{40, 40}}) {
    // Forces a frame at t0, so that the interval is known to begin there. That frame is then
    // cleared from the list, and the first one left is the one that shows the burst.
    display.refreshDisplay(true);
    const int64_t t0 = rig.clock.nowMillis();
    display.frames.clear();
    rig.clock.advance(c.after);
    rig.line.deliver("burst ");
    while (display.frames.empty() && rig.clock.nowMillis() < t0 + 100) rig.terminal->turn();
    ASSERT_EQ(display.frames.size(), 1u) << c.after;
    // A burst 5 ms after the frame has to wait another 11 and is drawn at 16; had the loop slept
    // its usual idle time, it would come later. A burst at 40 finds the interval long over and is
    // drawn at 40, with no time added.
    EXPECT_EQ(display.frames[0].first - t0, c.shownAt) << c.after;
    EXPECT_NE(display.frames[0].second.find("burst "), std::string::npos) << c.after;
  }
}

}  // namespace
}  // namespace dorv::test
