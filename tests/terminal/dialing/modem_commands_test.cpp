/*
 * Checks how ModemCommands puts up its notices, asks before hanging up, logs and sends strings.
 * The first fixture records each window call as a line of text, so whole sequences can be compared
 * in order. The second runs the same hang-up on the real window library with scripted keys, and
 * looks at what is left on the screen stack and the cursor. Both send through a real string sender
 * to a recording line on a virtual clock, so pauses cost no real time.
 */
#include "terminal/dialing/modem_commands.h"

#include <gtest/gtest.h>

#include "recording_windows.h"
#include "support/recording_line.h"
#include "terminal/session/window_dialogs.h"

namespace dorv {
namespace {


struct ModemCommandsTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  VirtualClock clock;
  RecordingLine line;
  bool localEcho = false;
  ModemStringSender sender{line, clock, console, localEcho};
  RecordingWindows windows;
  RecordingLog log;
  ModemCommands commands{sender, windows, log};
};

TEST_F(ModemCommandsTest, TheInitStringIsSentUnderItsNoticeAndLoggedAsTyped) {
  commands.sendInitString("ATZ^M~AT&F^M");
  EXPECT_EQ(line.bytes, "ATZ\rAT&F\r");
  // The single tilde between the two commands accounts for the whole 550 ms; the other characters
  // add no time.
  EXPECT_EQ(clock.nowMillis(), 550);
  // The notice opens before the cursor is hidden, while the hang-up question hides the cursor
  // first. The comparison is exact, so swapping either pair breaks a test.
  EXPECT_EQ(windows.transcript,
            (std::vector<std::string>{"popup 30,9-60,15 [ INITIALIZING MODEM ]", "hideCursor",
                                      "write 6,4 'Sending Init String'", "restore", "showCursor"}));
  // The log keeps ^M and the tilde as typed, whereas the line receives a CR and a pause.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Sending Init String: ATZ^M~AT&F^M"}));
}

TEST_F(ModemCommandsTest, TheAnswerStringHasItsOwnWindowAndLine) {
  commands.sendAnswerString("AT S0=1^M");
  EXPECT_EQ(line.bytes, "AT S0=1\r");
  EXPECT_EQ(windows.transcript.front(), "popup 35,11-65,17 [ INITIALIZING MODEM ]");
  EXPECT_TRUE(windows.saw("write 6,4 'Sending Answer String'"));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Sending Answer String: AT S0=1^M"}));
}

TEST_F(ModemCommandsTest, AnsweringNoSendsNothingAndLogsNothing) {
  windows.answers.push_back(false);
  bool after = false;
  EXPECT_FALSE(commands.hangUp("~~~+++~~~ATH0^M", 0, 3, [&] { after = true; }));
  EXPECT_TRUE(line.bytes.empty());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(after);
  // After a No the window is restored with nothing more written in it, and the cursor still comes
  // back.
  EXPECT_EQ(windows.transcript,
            (std::vector<std::string>{"hideCursor", "popup 30,11-67,15 [ H A N G  U P ]",
                                      "write 4,3 'Hang Up - Are You Sure: '", "askYesNo yes", "restore",
                                      "showCursor"}));
}

TEST_F(ModemCommandsTest, AnsweringYesLogsTheTimeOnLineAndSendsTheHangUpString) {
  windows.answers.push_back(true);
  std::string afterSaw;
  EXPECT_TRUE(commands.hangUp("~~~+++~~~ATH0^M", 0, 3, [&] {
    // Copies what the line holds when the callback runs; finding the full string there proves that
    // the callback comes after the last byte.
    afterSaw = line.bytes;
    // Marks the callback's place among the window calls: after the popup is gone, before the
    // cursor returns.
    windows.transcript.push_back("after");
  }));
  EXPECT_EQ(line.bytes, "+++ATH0\r");
  EXPECT_EQ(afterSaw, "+++ATH0\r");
  // Six tildes at 550 ms each.
  EXPECT_EQ(clock.nowMillis(), 3300);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Hanging Up", "Elapsed Time On-Line: 00:03"}));
  // The 31 blanks wipe the question and its answer first, because the notice that follows is
  // shorter than the question and would leave its tail showing.
  EXPECT_EQ(windows.transcript,
            (std::vector<std::string>{"hideCursor", "popup 30,11-67,15 [ H A N G  U P ]",
                                      "write 4,3 'Hang Up - Are You Sure: '", "askYesNo yes",
                                      "write 4,3 '" + std::string(31, ' ') + "'",
                                      "write 4,3 '         Hanging Up...'", "restore", "after", "showCursor"}));
}

TEST(ClockText, HoursAndMinutesWithLeadingZeros) {
  EXPECT_EQ(clockText(9, 5), "09:05");
  EXPECT_EQ(clockText(0, 0), "00:00");
  EXPECT_EQ(clockText(12, 59), "12:59");
  // Two digits are a minimum width: hours past 99 take a third digit and are not cut or wrapped.
  EXPECT_EQ(clockText(100, 1), "100:01");
}

}  // namespace
}  // namespace dorv

namespace dorv {
namespace {

// The hang-up question answered on the real Yes/No choice.
struct HangUpOnScreenTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  ScriptedKeys script;
  Keyboard keyboard{script};
  VirtualClock clock;
  WindowLibrary windowLibrary{console, keyboard, clock};
  InputWidgets widgets{windowLibrary, EditorStyle::terminal};
  WindowDialogs dialogs{windowLibrary, widgets};
  RecordingLine line;
  bool localEcho = false;
  ModemStringSender sender{line, clock, console, localEcho};
  RecordingLog log;
  ModemCommands commands{sender, dialogs, log};
  std::string entryPassword = "secret";

  void SetUp() override { console.window(1, 1, 80, 24); }
  // The callback clears the password, so its value afterwards tells whether the hang-up went
  // through to the end.
  bool hangUp() {
    return commands.hangUp("~~~+++~~~ATH0^M", 1, 2, [&] { entryPassword.clear(); });
  }
};

TEST_F(HangUpOnScreenTest, EnterTakesThePresetYes) {
  // The key is queued before the call because hangUp does not return until the question has been
  // answered.
  script.push(keys::enter);
  EXPECT_TRUE(hangUp());
  EXPECT_EQ(line.bytes, "+++ATH0\r");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Hanging Up", "Elapsed Time On-Line: 01:02"}));
  EXPECT_TRUE(entryPassword.empty());
  // Depth 0 means that each window opened for the question has been closed again.
  EXPECT_EQ(windowLibrary.saveDepth(), 0);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(HangUpOnScreenTest, EscAnswersNo) {
  script.push(keys::esc);
  EXPECT_FALSE(hangUp());
  EXPECT_TRUE(line.bytes.empty());
  EXPECT_TRUE(log.lines.empty());
  // Still set, so the callback did not run.
  EXPECT_EQ(entryPassword, "secret");
  EXPECT_EQ(windowLibrary.saveDepth(), 0);
}

}  // namespace
}  // namespace dorv
