// The keys wired to a whole terminal on fake parts: what reaches the fake line, the
// screen and the log when the command keys are typed.
#include "terminal/core/command_table.h"

#include "platform/pc/scan_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/core/screen_at_esc.h"
#include "terminal/core/terminal_rig.h"

namespace dorv::test {
namespace {

// Only the scan code counts, so F10 goes through here as well as the Alt keys.
constexpr KeyWord altKey(uint8_t scan) { return extendedKey(scan); }

// A test types keys or delivers line bytes, lets the terminal work through them with settle() or
// turn(), then checks the line, the screen or the log.
struct TerminalKeysTest : ::testing::Test {
  TerminalRig rig;

  void start(bool carrier) {
    rig.line.setCarrier(carrier);
    ASSERT_TRUE(rig.start().running);
    rig.settle();
    // Drops whatever start-up sent, so that later checks see only the bytes the test itself
    // caused.
    rig.line.takeSent();
  }
  std::string log() const { return TerminalRig::read("Dorvane.Log"); }
};

TEST_F(TerminalKeysTest, UpOnLineSendsTheCursorSequenceAndOffLineNothing) {
  start(true);
  rig.keys.push(keys::up);
  rig.keys.pushText("x");
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "\x1B[Ax");

  // The line's carrier stays up; lowering this flag alone is enough to silence the cursor key.
  rig.terminal->call().online = false;
  rig.keys.push(keys::up);
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "");
}

TEST_F(TerminalKeysTest, AltWSendsThePasswordUnshownWhileLocalEchoStaysOn) {
  start(true);
  rig.terminal->call().entryPassword = "SECRET";
  rig.terminal->call().localEcho = true;
  rig.keys.push(altKey(scan::altW));
  rig.keys.pushText("x");
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "SECRET\rx");
  // If the password and its return were echoed, the cursor would go back to the first column and
  // the x would overwrite the S, leaving "xECRET". A search for the whole word would miss that.
  EXPECT_EQ(rig.screenText().find("ECRET"), std::string::npos) << "the x would stand on its S";
  EXPECT_NE(rig.screenText().find('x'), std::string::npos) << "the typed key is echoed";
  EXPECT_TRUE(rig.terminal->call().localEcho);
}

TEST_F(TerminalKeysTest, WithoutAPasswordAltWSendsNothingAndTheMenuItemALoneReturn) {
  start(true);
  rig.terminal->call().entryPassword.clear();
  rig.keys.push(altKey(scan::altW));
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "");
  // F10, MODEM, Send Password, then out of the pull-down and the bar.
  rig.keys.push(altKey(scan::f10));
  rig.keys.pushText("MS");
  rig.keys.push(keys::esc);
  rig.keys.push(keys::esc);
  rig.settle();
  // With no password the two ways differ: the key sends nothing, while the menu item still sends
  // the return that follows a password.
  EXPECT_EQ(rig.line.takeSent(), "\r");
}

TEST_F(TerminalKeysTest, AltCClearsTheTerminalWindowInTheEmulatorsColours) {
  start(true);
  // Bold yellow on blue is attribute 0x1E: background 1 in the high half, foreground 14 in the low
  // half. The X gives the clearing something to remove.
  rig.line.deliver("\x1B[1;33;44mX");
  rig.settle();
  const std::string statusLine = rig.row(25);
  rig.keys.push(altKey(scan::altC));
  rig.settle();
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= screenColumns; ++column) {
      ASSERT_EQ(rig.screen.charAt(column, row), ' ');
      ASSERT_EQ(rig.screen.attrAt(column, row), 0x1E) << column << "," << row;
    }
  EXPECT_EQ(rig.row(25), statusLine) << "the status line stays";
  EXPECT_EQ(rig.terminal->console().whereX(), 1);
  EXPECT_EQ(rig.terminal->console().whereY(), 1);
}

TEST_F(TerminalKeysTest, AltHThenEnterHangsUpThroughTheLine) {
  start(true);
  rig.terminal->call().entryPassword = "SECRET";
  // The modem drops the call when it has the whole command.
  rig.line.setOnSend([&](uint8_t byte) {
    // The return is the last byte of "+++ATH0\r", so the carrier falls only once the command is
    // complete.
    if (byte == '\r') rig.line.setCarrier(false);
  });
  const int64_t before = rig.clock.nowMillis();
  rig.keys.push(altKey(scan::altH));
  rig.keys.push(keys::enter);
  // A single turn does the whole hang-up but stops short of the next carrier poll, so the call
  // still counts as online below.
  rig.terminal->turn();
  EXPECT_EQ(rig.line.sent(), "+++ATH0\r");
  // Sixty ticks of about 55 ms make 3300 ms on the virtual clock.
  EXPECT_GE(rig.clock.nowMillis() - before, 3300) << "six pauses of ten ticks";
  EXPECT_EQ(rig.terminal->state().carrierPollCount, carrierPollTurns - hangUpCarrierPollTurns);
  EXPECT_EQ(rig.terminal->call().entryPassword, "");
  EXPECT_TRUE(rig.terminal->call().online) << "until the carrier poll notices";

  // The limit of 200 turns makes a poll that never comes fail the test instead of hanging it.
  for (int i = 0; i < 200 && rig.terminal->call().online; ++i) rig.terminal->turn();
  EXPECT_FALSE(rig.terminal->call().online);
  EXPECT_EQ(rig.row(25).substr(66, 8), "Offline ");
  const std::string text = log();
  EXPECT_NE(text.find("  Hanging Up\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Elapsed Time On-Line: 00:00\n"), std::string::npos) << text;
  EXPECT_LT(text.find("Hanging Up"), text.find("Modem Offline")) << text;
}

TEST_F(TerminalKeysTest, DoorwayModeSendsAltXToTheBoardInsteadOfExiting) {
  start(true);
  rig.keys.push(altKey(scan::altEquals));  // Alt-=: doorway on
  rig.keys.push(altKey(scan::altX));  // Alt-X
  rig.keys.push(keys::f1);
  rig.settle();
  // Alt-X and F1 go out as their bare scan codes, 2D and 3B hex, with no zero byte before them.
  // The Alt-= that turned the mode on is not sent.
  EXPECT_EQ(rig.line.takeSent(), "\x2D\x3B");
  EXPECT_FALSE(rig.terminal->state().exitRequested);
  EXPECT_NE(log().find("  Doorway Turned On\n"), std::string::npos);
}

TEST_F(TerminalKeysTest, AltFOpensTheFileTaggingMenuAndEscClosesIt) {
  ScreenAtEsc watch(rig);
  // The menu is gone again when settle() returns, so its text has to be caught as the Esc is read.
  // The watcher goes in before start(), which builds the terminal.
  rig.keySource = &watch;
  start(false);
  rig.keys.push(altKey(scan::altF));
  rig.keys.push(keys::esc);
  rig.settle();
  EXPECT_NE(watch.shown.find("[ FILES TAGGING ]"), std::string::npos) << watch.shown;
  EXPECT_NE(watch.shown.find("One By One - Order"), std::string::npos) << watch.shown;
  EXPECT_EQ(rig.screenText().find("[ FILES TAGGING ]"), std::string::npos) << "Esc closed the menu";
  EXPECT_EQ(rig.line.sent(), "");
}

TEST_F(TerminalKeysTest, LocalEchoAndColourSuppressionReachTheScreen) {
  start(true);
  rig.keys.push(altKey(scan::altE));  // Alt-E
  rig.keys.push(altKey(scan::altQ));  // Alt-Q
  rig.settle();
  EXPECT_TRUE(rig.terminal->call().localEcho);
  EXPECT_TRUE(rig.terminal->screenWriter().colorSuppressed());
  // A known cursor position tells where the echo must land: the Esc in column 1, the R after it in
  // column 2.
  rig.terminal->console().gotoXY(1, 5);
  rig.keys.push(keys::esc);
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "\x1B");
  // The typed Esc is echoed as a glyph and does not begin a sequence on the screen.
  EXPECT_EQ(rig.screen.charAt(1, 5), 0x1B);

  rig.line.deliver("\x1b[31mR");
  rig.settle();
  EXPECT_EQ(rig.screen.charAt(2, 5), 'R');
  // The mask keeps the foreground half alone; red would have given 4 there.
  EXPECT_EQ(rig.screen.attrAt(2, 5) & 0x0F, 0x07) << "red is ignored";
}

TEST_F(TerminalKeysTest, AltZShowsTheHelpScreenAndAKeyClosesIt) {
  start(false);
  const std::string before = rig.row(10);
  rig.keys.push(altKey(scan::altZ));
  rig.keys.pushText("q");
  rig.settle();
  // The q is used up by closing the help and does not reach the line.
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.row(10), before);
  EXPECT_EQ(rig.row(25).substr(0, 12), "Alt-Z - Help");
}

}  // namespace
}  // namespace dorv::test
