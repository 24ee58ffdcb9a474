// The dialing engine on the virtual clock: the dial loop's seconds, the pause, the keys
// of both, the modem's answers, the queue and the prompts.
#include "terminal/dialing/dialing_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialing_rig.h"

namespace dorv {
namespace {

using testing::DialRig;

// 990 ms is 18 ticks of 55 ms, or nine polls of 110 ms. The expected times below are sums of this
// unit and are compared exactly, which the virtual clock allows.
constexpr int64_t second = 990;
constexpr int64_t attemptStart = 990;  // the 18 ticks before the dial command

// The rig's members are inherited, so a test names `config`, `line` or `clock` directly. Time runs
// on within one rig, so the tests with a table of timed cases build a new DialRig for each case
// and start again at 0.
struct EngineTest : ::testing::Test, DialRig {
  EngineTest() { addEntry(1).name = "Tango"; }

  // Runs a single attempt without the queue around it, so tags and the choice of the next entry
  // play no part. The window is opened here because the queue, which otherwise sees to it, is not
  // running.
  DialOutcome attempt(int number = 1) {
    engine.openRedialWindow();
    return engine.dialAttempt(number);
  }
  // This relies on a cancel string of one "\r" and a dial command ending in one:
  // "ATDT555-0001\r\r" gives 2 - 1 = 1. It holds for one attempt, since a second dial command
  // would count as a cancel.
  int cancels() const {
    // Every "\r" after the dial command's own.
    const std::string& s = line.sent();
    return static_cast<int>(std::count(s.begin(), s.end(), '\r')) - 1;
  }
};

// Both ends of the count are shown, so a dial time of 35 makes 36 counts and 36 seconds. With the
// line for the pause that is 37 texts, and index 35 is the count of 0.
TEST_F(EngineTest, TheDialLoopCountsTheDialTimeDownToZero) {
  config.dialTime = 35;
  config.redialPause = 0;
  watchCounter();
  std::vector<int64_t> sentAt;
  // Stamps the bytes as they go out. The first stamp belongs to the start of the dial command and
  // the last to the cancel string, so their difference is the length of the dial loop.
  line.setOnSend([&](uint8_t) { sentAt.push_back(clock.nowMillis()); });

  EXPECT_EQ(attempt(), DialOutcome::cycle);

  std::vector<std::string> expected;
  for (int count = 35; count >= 0; --count) expected.push_back("Tango ... " + std::to_string(count));
  expected.push_back("Redial Time ... 0");
  std::vector<std::string> texts;
  for (const auto& [at, text] : shown) texts.push_back(text);
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(shown.front().first, 0) << "shown before the 18 ticks that precede the dial command";
  EXPECT_EQ(shown[35].first, attemptStart + 35 * second) << "one second is 9 polls of 2 ticks";
  EXPECT_EQ(line.sent(), "ATDT555-0001\r\r") << "the cancel string ends the call";
  EXPECT_EQ(sentAt.back() - sentAt.front(), 36 * second);
  EXPECT_EQ(engine.lastResult(), "Time Elapsed Without Connection");
  EXPECT_EQ(resultField(), "Time Elapsed Without Connection");
}

// A pause of n lasts n + 1 seconds because the count includes 0. The two texts are the dial loop's
// single count and the pause's single count.
TEST_F(EngineTest, APauseOfZeroIsStillShownForOneSecond) {
  config.dialTime = 0;
  config.redialPause = 0;
  watchCounter();
  EXPECT_EQ(attempt(), DialOutcome::cycle);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].second, "Redial Time ... 0");
  EXPECT_EQ(clock.nowMillis() - shown[1].first, second);
}

struct KeyCase {
  const char* what;
  int64_t at;  // from the start of the attempt
  KeyWord key;
  DialOutcome outcome;
  const char* result;
  int cancels;
  // A 0 here means that the length is not checked; the test compares the clock just for cases that
  // carry the full length.
  int64_t lasts;  // the whole attempt
};

TEST_F(EngineTest, KeysInTheDialLoopAndInThePause) {
  // Dial time 5 (seconds 1..6 after the start), pause 3 (four seconds after it).
  const int64_t loop = attemptStart + 500;
  // Dial time 5 fills six seconds, so this is 990 + 5940 + 500 = 7430 ms, half a second into the
  // pause. `full` adds the four seconds of a pause of 3 instead: 10890 ms.
  const int64_t pause = attemptStart + 6 * second + 500;
  const int64_t full = attemptStart + 6 * second + 4 * second;
  // A key that ends the loop sends one cancel string. By the time of the pause the loop has run
  // out and sent its own, so a key acted on there makes two. Esc leaves the last result as it was:
  // empty in the loop, the elapsed time in the pause.
  const KeyCase cases[] = {
      {"Esc in the loop", loop, keys::esc, DialOutcome::escape, "", 1, 0},
      {"Esc in the pause", pause, keys::esc, DialOutcome::escape, "Time Elapsed Without Connection", 2, 0},
      {"Space in the loop", loop, ' ', DialOutcome::cycle, "Interrupted By User.", 1, 0},
      {"Space in the pause", pause, ' ', DialOutcome::cycle, "Interrupted By User.", 2, 0},
      {"D in the loop", loop, 'D', DialOutcome::remove, "Deleted By User.", 1, 0},
      {"d in the pause", pause, 'd', DialOutcome::remove, "Deleted By User.", 2, 0},
      {"another key in the loop", loop, 'x', DialOutcome::cycle, "Time Elapsed Without Connection", 1, full},
  };
  for (const auto& c : cases) {
    DialRig rig;
    rig.addEntry(1);
    rig.config.dialTime = 5;
    rig.config.redialPause = 3;
    rig.keys.at(c.at, c.key);
    rig.engine.openRedialWindow();
    EXPECT_EQ(rig.engine.dialAttempt(1), c.outcome) << c.what;
    EXPECT_EQ(rig.engine.lastResult(), c.result) << c.what;
    const std::string& s = rig.line.sent();
    EXPECT_EQ(std::count(s.begin(), s.end(), '\r') - 1, c.cancels) << c.what;
    if (c.lasts == full) {
      EXPECT_EQ(rig.clock.nowMillis(), full) << c.what;
    }
  }
}

TEST_F(EngineTest, SpaceInTheLoopStillWaitsTheWholePause) {
  config.dialTime = 5;
  config.redialPause = 3;
  // Space ends the dial loop in its first second, but the pause is still owed. The last four texts
  // must be 3, 2, 1 and 0, four seconds in all; the fifth text asked for below is the loop's own
  // count.
  keys.at(attemptStart + 500, ' ');
  watchCounter();
  EXPECT_EQ(attempt(), DialOutcome::cycle);
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(shown[shown.size() - 4].second, "Redial Time ... 3");
  EXPECT_EQ(clock.nowMillis() - shown[shown.size() - 4].first, 4 * second);
}

TEST_F(EngineTest, ThePauseTimeDialogSetsTheNextPauses) {
  config.dialTime = 2;
  config.redialPause = 3;
  // The first key opens the dialog and the text follows 100 ms later, while it is open. The
  // attempt puts the configured record back when it fails, so the new pause has to be carried past
  // that step.
  keys.at(attemptStart + 200, 'P');
  keys.at(attemptStart + 300, "7\r");
  EXPECT_EQ(attempt(), DialOutcome::cycle);
  EXPECT_EQ(config.redialPause, 7) << "kept after the attempt restored the record";
}

// The two numbers are what the configuration must hold after the attempt. The rig starts with 2
// and 3, so an entry that is refused or cancelled shows as 2 and 3 again.
struct TimeDialogCase {
  const char* what;
  KeyWord key;
  const char* typed;
  int16_t dialTime;
  int16_t redialPause;
};

TEST_F(EngineTest, TheTimeDialogsInTheLoopAndInThePause) {
  const int64_t loop = attemptStart + 200;
  const int64_t pause = attemptStart + 3 * second + 200;
  const struct {
    // Dial time 2 fills three seconds, which puts `pause` 200 ms after the third. The refused
    // texts are 0, an emptied field and 99999, which is above the 32767 that a signed 16-bit
    // number can hold.
    TimeDialogCase c;
    int64_t at;
  } cases[] = {
      {{"T in the loop", 'T', "12\r", 12, 3}, loop},
      {{"t in the pause", 't', "9\r", 9, 3}, pause},
      {{"p in the pause", 'p', "5\r", 2, 5}, pause},
      {{"0 is no time", 'T', "0\r", 2, 3}, loop},
      {{"an empty text", 'P', "\b\r", 2, 3}, loop},
      {{"more than a 16-bit number", 'T', "99999\r", 2, 3}, loop},
      {{"Esc keeps it", 'T', "4\x1b", 2, 3}, loop},
  };
  for (const auto& [c, at] : cases) {
    DialRig rig;
    rig.addEntry(1);
    rig.config.dialTime = 2;
    rig.config.redialPause = 3;
    rig.keys.at(at, c.key);
    rig.keys.at(at + 100, c.typed);
    rig.engine.openRedialWindow();
    EXPECT_EQ(rig.engine.dialAttempt(1), DialOutcome::cycle) << c.what;
    EXPECT_EQ(rig.config.dialTime, c.dialTime) << c.what;
    EXPECT_EQ(rig.config.redialPause, c.redialPause) << c.what;
    // The dialog must have taken its whole text, closing Enter or Esc included. A key left over
    // would reach the dial loop or the pause and act as a command there.
    EXPECT_TRUE(rig.keys.empty()) << c.what;
  }
}

TEST_F(EngineTest, ANewDialTimeCountsFromTheNextAttempt) {
  config.dialTime = 3;
  config.redialPause = 0;
  keys.at(attemptStart + 200, 'T');
  keys.at(attemptStart + 300, "1\r");
  engine.openRedialWindow();
  const int64_t start = clock.nowMillis();
  EXPECT_EQ(engine.dialAttempt(1), DialOutcome::cycle);
  const int64_t first = clock.nowMillis() - start;
  // The first second ends at the dialog (2 polls and the typing); then 3, 2, 1, 0... of
  // this attempt's old dial time: counts 2, 1 and 0, and the pause.
  EXPECT_EQ(first, attemptStart + 300 + 3 * second + second);
  // The second attempt uses the new dial time of 1: counts 1 and 0 make two seconds, and the pause
  // of 0 adds one. With the 990 ms before the command that is 3960 ms.
  const int64_t again = clock.nowMillis();
  EXPECT_EQ(engine.dialAttempt(1), DialOutcome::cycle);
  EXPECT_EQ(clock.nowMillis() - again, attemptStart + 2 * second + second);
  EXPECT_EQ(engine.attemptCount(), 2);
}

struct AnswerCase {
  const char* what;
  const char* answer;
  bool connects;
  // For a connect this is compared with the window's result field, for a failure with the engine's
  // last result.
  const char* result;
};

// The matcher compares characters exactly, case included. In "CCONNECT" the second C breaks the
// match and isn't tried as a new beginning, so the dial runs out of time. The stored "^M" is
// matched as two plain characters, which is why a real CR fails there.
TEST_F(EngineTest, WhatTheModemAnswers) {
  const AnswerCase cases[] = {
      {"connect", "\r\nCONNECT 2400\r\n", true, "CONNECT 2400"},
      {"one C too many", "\r\nCCONNECT 2400\r\n", false, "Time Elapsed Without Connection"},
      {"busy", "\r\nBUSY\r\n", false, "BUSY"},
      {"no carrier", "NO CARRIER\r\n", false, "NO CARRIER"},
      {"no dialtone", "NO DIALTONE", false, "NO DIALTONE"},
      {"noise before", "xx\r\nCONNECT 1200", true, "CONNECT 1200"},
      {"the caret is not a control character here", "CONNECT 300\r", false, "Time Elapsed Without Connection"},
      {"but as it is stored", "CONNECT 300^M", true, "CONNECT 300^M"},
      {"lower case", "connect 2400", false, "Time Elapsed Without Connection"},
      {"the modem's reason before its failure", "\r\nLOGIN REFUSED\r\nNO CARRIER\r\n", false,
       "LOGIN REFUSED - NO CARRIER"},
      {"the command's echo gives no reason", "ATDT555-1234\r\r\nBUSY\r\n", false, "BUSY"},
  };
  for (const auto& c : cases) {
    DialRig rig;
    rig.addEntry(1).phoneNumber = "555-1234";
    rig.config.dialTime = 3;
    rig.config.redialPause = 0;
    // The answer is tied to the whole command with its "\r" and comes 300 ms later, inside the
    // first second. The loop has later counts in which to read it.
    rig.line.respond("ATDT555-1234\r", c.answer, 300);
    rig.engine.openRedialWindow();
    const DialOutcome outcome = rig.engine.dialAttempt(1);
    EXPECT_EQ(outcome, c.connects ? DialOutcome::connect : DialOutcome::cycle) << c.what;
    if (c.connects) {
      EXPECT_EQ(rig.resultField(), c.result) << c.what;
    } else {
      EXPECT_EQ(rig.engine.lastResult(), c.result) << c.what;
    }
  }
}

// The password must reach the line by its own way, beside the bytes sent. After the connect the
// test searches those bytes and the 25 screen rows for it.
TEST_F(EngineTest, TheEntrysPasswordGoesToTheLineForItsLoginAndNeverOnTheLineOrScreen) {
  config.dialTime = 2;
  config.redialPause = 0;
  DialEntry& entry = directory.table.entry(1);
  entry.phoneNumber = "ssh://guest@127.0.0.1:2222";
  entry.password = "Tr0ub4dor";
  line.respond("ATDTssh://guest@127.0.0.1:2222\r", "\r\nCONNECT 9600\r\n", 300);
  EXPECT_EQ(attempt(), DialOutcome::connect);
  EXPECT_EQ(line.callPassword(), "Tr0ub4dor");
  EXPECT_EQ(line.sent().find("Tr0ub4dor"), std::string::npos) << line.sent();
  for (int row = 1; row <= 25; ++row) {
    std::string text;
    for (int column = 1; column <= screenColumns; ++column) text += static_cast<char>(screen.charAt(column, row));
    EXPECT_EQ(text.find("Tr0ub4dor"), std::string::npos) << text;
  }

  // This dial uses the same line straight after one with a password. The empty value has to be
  // handed over as well, or the second board would be offered the first one's password.
  directory.table.entry(2).phoneNumber = "555-0002";  // an entry without one
  line.respond("ATDT555-0002\r", "\r\nCONNECT 9600\r\n", 300);
  EXPECT_EQ(attempt(2), DialOutcome::connect);
  EXPECT_EQ(line.callPassword(), "");
}

TEST_F(EngineTest, AFailureStringEndsTheLoopAtTheEndOfItsSecond) {
  config.dialTime = 35;
  config.redialPause = 0;
  directory.table.entry(1).phoneNumber = "1";
  // The answer comes 1500 ms after the command, in the second second. The loop lasts three seconds
  // in place of 36, and no cancel string goes out, since the modem has already ended the call.
  line.respond("ATDT1\r", "BUSY\r\n", 1500);
  EXPECT_EQ(attempt(), DialOutcome::cycle);
  // Seen at the start of the third second, which still runs its polls; then the pause.
  EXPECT_EQ(clock.nowMillis(), attemptStart + 3 * second + second);
  EXPECT_EQ(cancels(), 0);
}

TEST_F(EngineTest, AConnectInTheLastSecondStillConnects) {
  config.dialTime = 3;
  config.redialPause = 0;
  directory.table.entry(1).phoneNumber = "1";
  // Arrives during the second that shows 1, is read at the start of the one showing 0.
  line.respond("ATDT1\r", "CONNECT 1200\r\n", 2 * second + 500);
  EXPECT_EQ(attempt(), DialOutcome::connect);
  // The count reaches 0 in the same second in which the connect is read, so the elapsed result is
  // set and the cancel string sent. The connect still decides the outcome and what the window
  // shows.
  EXPECT_EQ(engine.lastResult(), "Time Elapsed Without Connection");
  EXPECT_EQ(cancels(), 1);
  EXPECT_EQ(resultField(), "CONNECT 1200");
}

// The modem's result line is the dial's; what the board sends after it, whenever it
// comes, is left in the ring for the terminal, and it ends the wait after the connect.
struct AfterConnectCase {
  const char* what;
  // Times are in milliseconds from the "\r" of the dial command. Two entries split the modem's
  // answer, to show that its line end is recognised even when it comes in a later read.
  std::vector<std::pair<int64_t, std::string>> arrivals;  // after the dial command
  const char* left;
};

TEST_F(EngineTest, WhatTheBoardSendsAfterTheConnectStringsLineStaysInTheRing) {
  const AfterConnectCase cases[] = {
      {"in the same read", {{100, "\r\nCONNECT 2400\r\nWelcome\r\n"}}, "Welcome\r\n"},
      {"a probe at once", {{100, "\r\nCONNECT 2400\r\n\x1b[6n"}}, "\x1b[6n"},
      {"the line end a second later", {{100, "\r\nCONNECT 2400"}, {1300, "\r\nHi"}}, "Hi"},
      {"its CR and LF apart", {{100, "CONNECT 2400\r"}, {1300, "\nHi"}}, "Hi"},
      {"a line ended by CR alone", {{100, "CONNECT 2400\rHi"}}, "Hi"},
      {"the rest of the modem's line", {{100, "CONNECT 2400/ARQ/V42\r\nHi"}}, "Hi"},
  };
  for (const auto& c : cases) {
    DialRig rig;
    rig.addEntry(1).phoneNumber = "1";
    rig.config.dialTime = 5;
    // The deliveries are planned when the "\r" that ends the command goes out, so their times
    // count from the dial and not from the start of the attempt.
    rig.line.setOnSend([&](uint8_t byte) {
      if (byte != '\r') return;
      for (const auto& [after, bytes] : c.arrivals) rig.line.deliverAt(rig.clock.nowMillis() + after, bytes);
    });
    rig.engine.openRedialWindow();
    EXPECT_EQ(rig.engine.dialAttempt(1), DialOutcome::connect) << c.what;
    // The end is noted before the clock is moved on. The extra ten seconds let late arrivals land
    // in the ring, so that `left` holds what the terminal would find, without entering the check
    // of the time.
    const int64_t ended = rig.clock.nowMillis();
    rig.clock.advance(10000);
    std::string left;
    while (rig.driver.byteAvailable()) left += static_cast<char>(rig.driver.receiveByte());
    EXPECT_EQ(left, c.left) << c.what;
    // Read at the start of the second second, acted on at its end; the board's byte
    // waiting then ends the wait after the connect at once.
    EXPECT_EQ(ended, attemptStart + 2 * second) << c.what;
  }
}

// A dial while a call is on: a board that streams holds the loop to a second's worth of
// the line a second, so Esc is seen at once, and the stream stays for the terminal.
TEST_F(EngineTest, AStreamWhileDialingIsReadASecondsWorthASecond) {
  // Being online keeps the attempt from opening the port again, so the call and its stream go on
  // beneath the dial.
  flags.online = true;
  driver.openPort(1, 9600, 0x03);
  config.dialTime = 30;
  directory.table.entry(1).phoneNumber = "1";
  directory.table.entry(1).baudRate = 9600;
  // 2000 bytes every 100 ms is some twenty times what a 9600 baud line carries at ten bits a byte,
  // 960 bytes a second. A loop that read until the ring was empty would be held up by it.
  for (int64_t at = 0; at < 10 * second; at += 100) line.deliverAt(at, std::string(2000, 'x'));
  keys.at(attemptStart + 2 * second + 300, 27);
  EXPECT_EQ(attempt(), DialOutcome::escape);
  // Esc must be acted on within two polls of 110 ms, although the dial time of 30 has most of its
  // seconds left.
  EXPECT_LE(clock.nowMillis(), attemptStart + 2 * second + 300 + 2 * 110);
  std::size_t left = 0;
  while (driver.byteAvailable()) {
    driver.receiveByte();
    ++left;
  }
  EXPECT_GE(left, 3000u) << "at most 960 bytes a second go to the matcher";
}

TEST_F(EngineTest, AFailuresReasonIsShownAndLogged) {
  config.dialTime = 3;
  config.redialPause = 1;
  directory.table.entry(1).phoneNumber = "ssh://bbs";
  line.respond("ATDTssh://bbs\r", "\r\nHOST KEY CHANGED\r\nNO CARRIER\r\n", 300);
  EXPECT_EQ(attempt(), DialOutcome::cycle);
  EXPECT_EQ(engine.lastResult(), "HOST KEY CHANGED - NO CARRIER");
  EXPECT_EQ(resultField(), "HOST KEY CHANGED - NO CARRIER");
  // The log gets the entry's name and the reason, without the "NO CARRIER" that the window and the
  // last result add to it.
  EXPECT_EQ(log.lines, std::vector<std::string>{"Dial Failed: Tango: HOST KEY CHANGED"});

  // A new rig has an empty log, so the check that a plain BUSY logs nothing isn't disturbed by the
  // line written above.
  DialRig plain;
  plain.addEntry(1).phoneNumber = "1";
  plain.config.dialTime = 3;
  plain.line.respond("ATDT1\r", "\r\nBUSY\r\n", 300);
  plain.engine.openRedialWindow();
  EXPECT_EQ(plain.engine.dialAttempt(1), DialOutcome::cycle);
  EXPECT_EQ(plain.engine.lastResult(), "BUSY");
  EXPECT_TRUE(plain.log.lines.empty()) << "a failure without a reason is not logged";
}

struct AutoBaudCase {
  bool autoBaud;
  uint16_t speed;
  const char* logged;
};

TEST_F(EngineTest, AutobaudSwitchesThePortToTheConnectSpeed) {
  const AutoBaudCase cases[] = {
      {true, 2400, "Connected To: Tiger At 2400 Baud"},
      {false, 9600, "Connected To: Tiger At 9600 Baud"},
  };
  for (const auto& c : cases) {
    DialRig rig;
    DialEntry& e = rig.addEntry(1);
    e.name = "Tiger";
    e.phoneNumber = "9";
    e.baudRate = 9600;
    e.parity = 2;
    e.dataBits = 7;
    e.stopBits = 2;
    e.autoBaud = c.autoBaud;
    // The global setting is made the opposite of the entry's, so the test passes only if the
    // entry's own flag decides.
    rig.config.autoBaudChange = !c.autoBaud;
    rig.line.respond("ATDT9\r", "CONNECT 2400\r\nWelcome to Tiger\r\n", 200);
    rig.engine.openRedialWindow();
    EXPECT_EQ(rig.engine.dialAttempt(1), DialOutcome::connect);
    // The modem reports 2400 in both cases. With autobaud the port follows it; without, the port
    // stays at the entry's 9600, and the log line gives the port's speed and not the modem's.
    EXPECT_EQ(rig.line.state().speed, c.speed);
    EXPECT_EQ(rig.line.state().lineControl, lineControlByte(7, 2, 2)) << "the entry's framing stays";
    // After a connect the entry's settings stay in the configuration, unlike after a failed
    // attempt, which puts the configured ones back.
    EXPECT_EQ(rig.config.baudRate, c.speed);
    EXPECT_EQ(rig.config.parity, 2);
    EXPECT_EQ(rig.log.lines, std::vector<std::string>{c.logged});
    std::string left;
    while (rig.driver.byteAvailable()) left += static_cast<char>(rig.driver.receiveByte());
    EXPECT_EQ(left, "Welcome to Tiger\r\n") << "the board's bytes stay for the terminal";
  }
}

TEST_F(EngineTest, AnAttemptThatFailsPutsTheConfiguredSettingsBack) {
  DialEntry& e = directory.table.entry(1);
  e.baudRate = 9600;
  e.dataBits = 7;
  config.baudRate = 2400;
  config.dialTime = 0;
  config.redialPause = 0;
  EXPECT_EQ(attempt(), DialOutcome::cycle);
  // The port is opened twice: once with the entry's 9600 and 7 data bits, and once to put the
  // configured 2400 and 8 back. The settings must return to both the line and the record, or the
  // terminal would go on with those of a board it never reached.
  EXPECT_EQ(line.openCount(), 2);
  EXPECT_EQ(line.state().speed, 2400);
  EXPECT_EQ(config.baudRate, 2400);
  EXPECT_EQ(config.dataBits, 8);
  EXPECT_EQ(status.lines, 2);
}

TEST_F(EngineTest, OnlineThePortIsLeftAlone) {
  flags.online = true;
  driver.openPort(1, 1200, 0x03);
  // Counted after the test's own open, so that one isn't included. The entry's 9600 differs from
  // the 1200 in use, yet the port may not be reopened before the dial, as that would disturb the
  // running call.
  const int opens = line.openCount();
  directory.table.entry(1).baudRate = 9600;
  directory.table.entry(1).phoneNumber = "1";
  directory.table.entry(1).autoBaud = true;
  line.respond("ATDT1\r", "CONNECT 9600", 100);
  EXPECT_EQ(attempt(), DialOutcome::connect);
  EXPECT_EQ(line.openCount(), opens + 1) << "only the autobaud switch after the connect";
}

TEST_F(EngineTest, WhatTheAttemptSendsAndEchoes) {
  // The suffix "^M" goes out as a real CR here, and the "~" of the number sends no byte. The
  // second "\r" in the expected text is the cancel string.
  config.dialSuffix = "^M";
  config.dialTime = 0;
  config.redialPause = 0;
  flags.localEcho = true;
  directory.table.entry(1).phoneNumber = "555~1";
  // An echo would be written at the cursor as each byte goes out: the window shows the
  // number as "555~1", the line gets "5551".
  bool echoed = false;
  // The screen is searched as each byte goes out and not once at the end, because a later redraw
  // could hide an echo. `echoed` stays true once the text has been seen.
  line.setOnSend([&](uint8_t) {
    for (int row = 1; row <= 25; ++row) {
      std::string text;
      for (int column = 1; column <= screenColumns; ++column) text += static_cast<char>(screen.charAt(column, row));
      echoed = echoed || text.find("5551") != std::string::npos;
    }
  });
  EXPECT_EQ(attempt(), DialOutcome::cycle);
  EXPECT_EQ(line.sent(), "ATDT5551\r\r");
  EXPECT_FALSE(echoed);
  EXPECT_TRUE(flags.localEcho) << "the setting stays as it was";
}

TEST_F(EngineTest, TheConnectTune) {
  config.soundsOn = true;
  engine.playConnectTune();
  ASSERT_EQ(speaker.tones.size(), 16u);
  // Even positions are 1500 and odd ones 2000, each for 2 ticks. The single silence afterwards
  // matters: without it the last tone would go on sounding.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(speaker.tones[i], std::make_pair(i % 2 ? 2000 : 1500, 2));
  EXPECT_EQ(speaker.silences, 1);
  speaker.tones.clear();
  config.soundsOn = false;
  engine.playConnectTune();
  EXPECT_TRUE(speaker.tones.empty());
}

TEST_F(EngineTest, AfterAConnectAnyKeyEndsTheWait) {
  config.soundsOn = true;
  directory.table.entry(1).phoneNumber = "1";
  line.respond("ATDT1\r", "CONNECT 1200", 100);
  EXPECT_EQ(attempt(), DialOutcome::connect);
  const int64_t noKeyEnd = clock.nowMillis();
  DialRig rig;
  rig.addEntry(1).phoneNumber = "1";
  rig.config.soundsOn = true;
  rig.line.respond("ATDT1\r", "CONNECT 1200", 100);
  // The key is timed for 220 ms into the wait: after the dial second, the second in which the
  // connect is read, and the 16 tones of 110 ms.
  rig.keys.at(attemptStart + 2 * second + 16 * 110 + 220, 'x');
  rig.engine.openRedialWindow();
  EXPECT_EQ(rig.engine.dialAttempt(1), DialOutcome::connect);
  // Without a key the wait runs for 37 polls of 110 ms: 990 + 1980 + 1760 + 4070 = 8800 ms. With
  // the key the attempt ends at 4950 ms. The key must also be gone, or the terminal would send it
  // to the board.
  EXPECT_EQ(noKeyEnd, attemptStart + 2 * second + 16 * 110 + 37 * 110);
  EXPECT_EQ(rig.clock.nowMillis(), attemptStart + 2 * second + 16 * 110 + 220);
  EXPECT_TRUE(rig.keys.empty());
  EXPECT_FALSE(rig.keyboard.keyPressed()) << "the key is discarded";
}

// The queue.

struct QueueTest : ::testing::Test, DialRig {
  // A dial time and a pause of 0 make the shortest attempt, one second each. Tests that need an
  // answer raise the dial time, so that a later count can read it.
  QueueTest() {
    for (int n = 1; n <= 10; ++n) addEntry(n);
    config.dialTime = 0;
    config.redialPause = 0;
  }
  // The numbers dialled, in order.
  std::vector<std::string> dialled() const {
    // Cuts out what stands between "ATDT" and the next "\r". Cancel strings have no "ATDT" before
    // them and so don't show up as numbers.
    std::vector<std::string> out;
    const std::string& s = line.sent();
    for (std::size_t at = s.find("ATDT"); at != std::string::npos; at = s.find("ATDT", at + 1))
      out.push_back(s.substr(at + 4, s.find('\r', at) - at - 4));
    return out;
  }
  // 990 ms before the command, one second of dialing and one of pause: 2970 ms. Tests multiply it
  // to place a key in a chosen attempt.
  static constexpr int64_t attemptLength = attemptStart + second + second;
};

TEST_F(QueueTest, TheNumberPromptTagsNamedEntriesAndTheQueueWalksThem) {
  directory.table.entry(2).tagged = 1;
  // The character passed to the prompt comes before the typed text, which makes "5 12 5 0 200 7".
  // The numbers without a named entry are dropped, the repeated 5 does no harm, and the new choice
  // replaces the old tag on entry 2.
  keys.now(" 12 5 0 200 7\r");
  EXPECT_TRUE(engine.promptEntryNumbers('5'));
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(directory.table.entry(n).tagged, n == 5 || n == 7 ? 1 : 0) << n;

  const int64_t start = clock.nowMillis();
  // Three attempts have passed, so Esc falls in the fourth. The order 5, 7, 5, 7 shows the queue
  // starting over after its last tag, and the entry number given to the run is not dialled while
  // there are tags.
  keys.at(start + 3 * attemptLength + attemptStart + 500, keys::esc);
  const DialRunResult result = engine.runDialQueue(1);
  EXPECT_EQ(result.outcome, DialOutcome::escape);
  EXPECT_FALSE(result.noneLeft);
  EXPECT_EQ(dialled(), (std::vector<std::string>{"555-0005", "555-0007", "555-0005", "555-0007"}));
  EXPECT_EQ(engine.attemptCount(), 4);
}

struct PromptCase {
  const char* typed;
  // False means that no word named a usable entry. The tags from before then stay, which is why
  // those cases expect entry 2.
  bool taken;
  std::vector<int> tagged;
};

TEST_F(QueueTest, WhichWordsThePromptTakes) {
  const PromptCase cases[] = {
      {"5 12 5 0 200 7", true, {5, 7}},
      {"11 0", false, {2}},
      {"3  4", true, {3, 4}},
      {"007", true, {7}},
      {"", false, {2}},
      {"1 2 3 4 5 6 7 8 9 10 100", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"99999999999999999999 4", true, {4}},
  };
  for (const auto& c : cases) {
    // Each case works on its own copy of the table, so that entry 2 is the one tag at its start. A
    // number too long for an integer is dropped like one out of range, and the words after it
    // still count.
    DialTable table = directory.table;
    table.entry(2).tagged = 1;
    EXPECT_EQ(tagEntriesByNumber(c.typed, table), c.taken) << c.typed;
    std::vector<int> tagged;
    // The walk covers the whole table and not just the ten named entries, so a tag set on a blank
    // one by "100" would be found.
    for (int n = 1; n <= dialLimit; ++n)
      if (table.entry(n).tagged) tagged.push_back(n);
    EXPECT_EQ(tagged, c.tagged) << c.typed;
  }
}

TEST_F(QueueTest, EscInThePromptTagsNothing) {
  // Two usable numbers have been given by the time Esc comes. Tags may therefore be set only once
  // the prompt is confirmed.
  keys.now("5 7\x1b");
  EXPECT_FALSE(engine.promptEntryNumbers('3'));
  EXPECT_FALSE(directory.table.anyTagged());
}

TEST_F(QueueTest, TheCommandLineFeedsThePrompt) {
  // "x" is no number and is passed over, with the words on both sides still taken. The prompt
  // takes ten ticks of 55 ms and leaves no key behind that the dial loop could read as a command.
  const std::vector<std::string> arguments{"3", "x", "8"};
  const int64_t start = clock.nowMillis();
  EXPECT_TRUE(engine.promptEntryNumbers(arguments));
  EXPECT_EQ(clock.nowMillis() - start, 10 * 55);
  EXPECT_TRUE(directory.table.entry(3).tagged);
  EXPECT_TRUE(directory.table.entry(8).tagged);
  EXPECT_TRUE(keys.empty());
}

TEST_F(QueueTest, AConnectionUntagsTheEntryAndHandsItsSettingsBack) {
  directory.table.entry(3).tagged = 1;
  directory.table.entry(8).tagged = 1;
  // The saved tags are a second copy, indexed from 0, so entry 8 is tags[7]. A connect must clear
  // the tag in both, or the board would be tagged again from the saved copy; entry 3, which was
  // busy, keeps its tag in both.
  directory.savedTags.takeFrom(directory.table);
  DialEntry& e = directory.table.entry(8);
  e.dataFile = "LOOPBACK";
  e.password = "secret";
  e.logOnScript = "LOGON";
  config.bbsDataPath = "boards";
  config.dialTime = 2;
  line.respond("ATDT555-0003\r", "BUSY\r\n", 100);
  line.respond("ATDT555-0008\r", "CONNECT 1200\r\n", 100);
  const DialRunResult result = engine.runDialQueue(1);
  EXPECT_EQ(result.outcome, DialOutcome::connect);
  EXPECT_EQ(result.entry, 8);
  EXPECT_EQ(result.screenDatabase, "LOOPBACK");
  // The path is the configured directory, a slash and the entry's file name. The name is also
  // returned alone.
  EXPECT_EQ(result.screenDatabasePath, "boards/LOOPBACK");
  EXPECT_EQ(result.password, "secret");
  EXPECT_EQ(result.logOnScript, "LOGON");
  EXPECT_EQ(directory.table.entry(8).tagged, 0);
  EXPECT_EQ(directory.savedTags.tags[7], 0);
  EXPECT_EQ(directory.table.entry(3).tagged, 1);
  EXPECT_EQ(directory.savedTags.tags[2], 1);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Connected To: BBS 8 At 1200 Baud"});
  EXPECT_EQ(windows.saveDepth(), 0) << "the redial window is closed";
}

TEST_F(QueueTest, AnEntryWithoutADatabaseKeepsTheChosenOne) {
  config.dialTime = 2;
  line.respond("ATDT555-0004\r", "CONNECT 2400", 100);
  const DialRunResult result = engine.runDialQueue(4);
  EXPECT_EQ(result.outcome, DialOutcome::connect);
  EXPECT_EQ(result.entry, 4);
  // Empty strings tell the caller that the entry names no database. The path is left empty too and
  // not set to the bare directory.
  EXPECT_TRUE(result.screenDatabase.empty());
  EXPECT_TRUE(result.screenDatabasePath.empty());
}

TEST_F(QueueTest, SingleModeRedialsUntilDeleted) {
  // With no tag in the table the run redials the given entry alone. Deleting must still clear the
  // saved tag, although the table has none to match it.
  directory.savedTags.tags[3] = 1;  // a tag kept from an earlier opening, not in the table
  // The key falls 300 ms into the dial loop of the third attempt, hence three numbers. In this
  // mode the run returns `remove`, while a queue that loses its last tag returns `escape` with
  // `noneLeft` set.
  keys.at(2 * attemptLength + attemptStart + 300, 'd');
  const DialRunResult result = engine.runDialQueue(4);
  EXPECT_EQ(result.outcome, DialOutcome::remove);
  EXPECT_EQ(dialled(), (std::vector<std::string>{"555-0004", "555-0004", "555-0004"}));
  EXPECT_EQ(directory.savedTags.tags[3], 0);
  EXPECT_EQ(engine.lastResult(), "Deleted By User.");
}

TEST_F(QueueTest, DeletingTheLastTaggedEntryEndsTheRun) {
  directory.table.entry(2).tagged = 1;
  directory.table.entry(6).tagged = 1;
  // The first D untags entry 2 and the queue goes on to entry 6; the second D leaves nothing to
  // dial. `noneLeft` tells this end apart from a real Esc, which gives the same outcome.
  keys.at(attemptStart + 300, 'D');
  keys.at(attemptLength + attemptStart + 300, 'D');
  const DialRunResult result = engine.runDialQueue(1);
  EXPECT_EQ(result.outcome, DialOutcome::escape);
  EXPECT_TRUE(result.noneLeft);
  EXPECT_EQ(dialled(), (std::vector<std::string>{"555-0002", "555-0006"}));
  EXPECT_FALSE(directory.table.anyTagged());
}

TEST_F(QueueTest, ManualDialingUsesTheScratchEntry) {
  config.parity = 1;
  config.dataBits = 7;
  // The speed is taken from the line defaults and the framing from the configuration. The test
  // sets them apart from each other, so a mix-up of the two sources would show.
  lineDefaults.baudRate = 2400;
  config.dialTime = 2;
  keys.now("555-1234\r");
  line.respond("ATDT555-1234\r", "CONNECT 2400", 100);
  EXPECT_EQ(engine.manualDial(), DialOutcome::connect);
  const DialEntry& scratch = directory.table.entry(scratchEntry);
  EXPECT_EQ(scratch.name, "Manualy Entered");
  EXPECT_EQ(scratch.phoneNumber, "555-1234");
  EXPECT_EQ(scratch.parity, 1);
  EXPECT_EQ(scratch.dataBits, 7);
  EXPECT_EQ(scratch.baudRate, 2400);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"Manually Dialing: 555-1234", "Connected To: Manualy Entered At 2400 Baud"}));
  EXPECT_EQ(windows.saveDepth(), 0);
}

// The scratch entry is never written to a phone file: an address longer than the
// file's field is dialled whole, and the redial window cuts it inside its frame.
TEST_F(QueueTest, ManualDialingDialsAWholeAddress) {
  config.dialTime = 2;
  // The address has 29 characters, and the line answers just to the complete command. A number cut
  // to fifteen would get no answer and the dial would not connect.
  const std::string address = "telnet://bbs.example.org:2323";
  keys.now(address + "\r");
  line.respond("ATDT" + address + "\r", "CONNECT 1200", 100);
  EXPECT_EQ(engine.manualDial(), DialOutcome::connect);
  EXPECT_EQ(directory.table.entry(scratchEntry).phoneNumber, address);
}

TEST_F(QueueTest, ManualDialingCancelled) {
  // An empty number and an Esc after some digits both end before the dial: nothing is sent and the
  // log stays empty, so the "Manually Dialing" line is written only once there is a number.
  const char* typed[] = {"\r", "555\x1b"};
  for (const char* t : typed) {
    DialRig rig;
    rig.keys.now(t);
    EXPECT_EQ(rig.engine.manualDial(), DialOutcome::escape) << t;
    EXPECT_TRUE(rig.line.sent().empty()) << t;
    EXPECT_TRUE(rig.log.lines.empty()) << t;
  }
}

TEST(DialOutcomeWords, AreTheSystemsOwn) {
  EXPECT_EQ(outcomeWord(DialOutcome::connect), "Connect");
  EXPECT_EQ(outcomeWord(DialOutcome::escape), "Escape");
  // The word for `remove` is "Delete", so it can't be derived from the enumerator's name.
  EXPECT_EQ(outcomeWord(DialOutcome::remove), "Delete");
  EXPECT_EQ(outcomeWord(DialOutcome::cycle), "Cycle");
}

}  // namespace
}  // namespace dorv
