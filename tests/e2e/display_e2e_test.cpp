/*
 * Runs the display demo and a key echo program in a pseudo-terminal and checks the result from the
 * terminal's side: cells, colours, cursor, modes and the raw transcript. Each test waits for a
 * known text or for the whole demo screen before it sends a key, a signal or a new size, so the
 * program is already drawing by then. The endings tested are a normal end, an exit, an abort and a
 * range of signals, and the same helper judges the terminal afterwards. The key tests send the
 * bytes a terminal would send and read back the codes the echo program prints.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "support/pty_session.h"

namespace dorv::test {
namespace {

// The terminal as the user had it: normal screen, visible cursor, cooked modes.
void expectRestored(PtySession& pty) {
  EXPECT_FALSE(pty.altScreen()) << pty.screenText();
  EXPECT_TRUE(pty.cursorVisible());
  EXPECT_TRUE(pty.modesRestored());
  termios modes = pty.terminalModes();
  // Raw mode switches these three off: line-wise input, echo, and Ctrl-C and its like raising
  // signals. A shell started after the program needs them back.
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ISIG);
  std::string transcript = pty.transcript();
  EXPECT_NE(transcript.rfind("\x1b[0m"), std::string::npos);
}

// The demo's whole screen has arrived: a frame may come in several reads, and the
// cursor goes to its place (column 10, row 5) after the last cell (80, 25).
bool waitForDemoScreen(PtySession& pty) {
  return pty.waitUntil([&] {
    return pty.rowText(1).starts_with("DISPLAY DEMO") && pty.glyphAt(80, 25) == U'#' && pty.cursorColumn() == 10 &&
           pty.cursorRow() == 5;
  });
}

PtyOptions colorTerm(const char* value) {
  PtyOptions options;
  options.environment["COLORTERM"] = value;
  return options;
}

TEST(DisplayE2e, GlyphsAndColoursAppear) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(waitForDemoScreen(pty)) << pty.screenText();
  EXPECT_TRUE(pty.altScreen());
  EXPECT_EQ(pty.rowText(3), "☺ ░ ▓ ║ ß");
  EXPECT_EQ(pty.glyphAt(80, 25), U'#');

  // The demo's attribute is 0x06: foreground 6, background 0. The PC counts blue 1, green 2, red 4
  // and ANSI counts red 1, green 2, blue 4, so red plus green is 6 there and 3 here.
  Cell smiley = pty.cellAt(1, 3);
  EXPECT_EQ(smiley.foreground.index, 3) << "brown is ANSI yellow";
  EXPECT_EQ(smiley.background.index, 0);
  Cell shade = pty.cellAt(3, 3);
  EXPECT_EQ(shade.foreground.index, 7);
  EXPECT_EQ(shade.background.index, 4) << "PC blue is ANSI 4";
  // Attribute 0x4E: the foreground 14 is 8 + 6, and only the low three bits are reordered, giving
  // 8 + 3 = 11; the background 4 becomes 1.
  Cell dark = pty.cellAt(5, 3);
  EXPECT_EQ(dark.foreground.index, 11) << "yellow is bright yellow";
  EXPECT_EQ(dark.background.index, 1) << "PC red is ANSI 1";
  // Attribute 0x8B: the top bit means blink, not a bright background. The foreground 11 is 8 + 3,
  // which becomes 8 + 6 = 14.
  Cell line = pty.cellAt(7, 3);
  EXPECT_TRUE(line.blink);
  EXPECT_EQ(line.foreground.index, 14);
  EXPECT_FALSE(pty.cellAt(1, 3).blink);

  EXPECT_TRUE(pty.cursorVisible());
  EXPECT_EQ(pty.cursorColumn(), 10);
  EXPECT_EQ(pty.cursorRow(), 5);
}

TEST(DisplayE2e, TrueColourGivesTheVgaPalette) {
  PtySession pty({DISPLAY_DEMO}, colorTerm("truecolor"));
  ASSERT_TRUE(waitForDemoScreen(pty)) << pty.screenText();
  // PC colour 6 has half the green of a plain dark yellow, which a palette index leaves to the
  // terminal; direct colour has to carry it exactly.
  Cell smiley = pty.cellAt(1, 3);
  EXPECT_TRUE(smiley.foreground.isRgb(0xAA, 0x55, 0x00)) << "brown";
  Cell ss = pty.cellAt(9, 3);
  EXPECT_TRUE(ss.foreground.isRgb(0x55, 0x55, 0x55)) << "dark grey";
  EXPECT_TRUE(ss.background.isRgb(0xAA, 0xAA, 0xAA)) << "light grey";
  EXPECT_TRUE(pty.cellAt(1, 1).background.isRgb(0x00, 0x00, 0xAA)) << "blue";
}

// The Linux console: no alternate screen, eight colours with bold for the bright ones.
TEST(DisplayE2e, LinuxConsoleGetsEightColoursAndAClearScreenAtTheEnd) {
  PtyOptions options;
  options.environment["TERM"] = "linux";
  PtySession pty({DISPLAY_DEMO}, options);
  ASSERT_TRUE(waitForDemoScreen(pty)) << pty.screenText();
  EXPECT_FALSE(pty.altScreen());
  Cell dark = pty.cellAt(5, 3);  // yellow on red
  // The same 0x4E that gives index 11 elsewhere is split here: base colour 3, with bold standing
  // for the bright bit.
  EXPECT_EQ(dark.foreground.index, 3);
  EXPECT_TRUE(dark.bold);
  EXPECT_EQ(dark.background.index, 1);
  EXPECT_FALSE(pty.cellAt(1, 3).bold);
  pty.send("q");
  ASSERT_TRUE(pty.waitForExit());
  EXPECT_TRUE(pty.cursorVisible());
  EXPECT_TRUE(pty.modesRestored());
  // With no alternate screen to leave, the demo's text goes away only if the program clears it,
  // and the farewell is printed after that.
  EXPECT_EQ(pty.screenText().find("DISPLAY DEMO"), std::string::npos) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("Farewell ß"));
}

TEST(DisplayE2e, ChangesAndTheCursorShapeReachTheTerminal) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(pty.waitForText("DISPLAY DEMO"));
  pty.send("c");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.glyphAt(40, 12) == U'█'; })) << pty.screenText();
  // Attribute 0x0C is 8 + 4, bright red, which is 8 + 1 = 9 in ANSI order.
  EXPECT_EQ(pty.cellAt(40, 12).foreground.index, 9);
  pty.send("h");
  EXPECT_TRUE(pty.waitUntil([&] { return !pty.cursorVisible(); }));
}

TEST(DisplayE2e, NormalEndRestoresTheTerminalAndPrintsAfterwards) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(pty.waitForText("DISPLAY DEMO"));
  pty.send("q");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(0));
  expectRestored(pty);
  EXPECT_TRUE(pty.waitForText("Farewell ß")) << pty.screenText();
}

TEST(DisplayE2e, ExitFromInsideRestoresTheTerminal) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(pty.waitForText("DISPLAY DEMO"));
  // The demo calls std::exit in its key loop without stopping the terminal first. That call does
  // not unwind the stack, so destructors of local objects cannot do the restoring.
  pty.send("x");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(3));
  expectRestored(pty);
}

struct SignalCase {
  const char* name;
  int signal;
};

// GoogleTest finds this by its name and prints the case as its signal's name instead of as raw
// bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class DisplaySignalE2e : public ::testing::TestWithParam<SignalCase> {};

TEST_P(DisplaySignalE2e, SignalRestoresTheTerminal) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(pty.waitForText("DISPLAY DEMO"));
  pty.sendSignal(GetParam().signal);
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  // The parent must see a death by this very signal, not an exit code, even though the terminal
  // was put back first.
  EXPECT_EQ(status->signal, GetParam().signal) << "the program ends as the signal says";
  expectRestored(pty);
}

// The default action of each of these signals ends the process, so without handling them the
// program would leave the terminal raw. The lambda ends the test names in the signal's name, as in
// SignalRestoresTheTerminal/SIGTERM.
INSTANTIATE_TEST_SUITE_P(Signals, DisplaySignalE2e,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                           SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGSEGV", SIGSEGV},
                                           SignalCase{"SIGUSR1", SIGUSR1}, SignalCase{"SIGUSR2", SIGUSR2},
                                           SignalCase{"SIGALRM", SIGALRM}, SignalCase{"SIGVTALRM", SIGVTALRM}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DisplayE2e, CrashRestoresTheTerminal) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(pty.waitForText("DISPLAY DEMO"));
  // std::abort runs neither exit handlers nor destructors, so the restoring has to happen on
  // SIGABRT itself.
  pty.send("a");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signal, SIGABRT);
  expectRestored(pty);
}

// The harness's program leads an orphaned process group, where the kernel does not stop
// it, so the program gives the terminal back and takes it again at once: what the
// terminal received shows both, and the screen drawn anew.
TEST(DisplayE2e, StopGivesTheTerminalBackAndContinuingTakesItAgain) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(pty.waitForText("DISPLAY DEMO"));
  pty.sendSignal(SIGTSTP);
  auto count = [&](std::string_view what) {
    std::string t = pty.transcript();
    int n = 0;
    for (auto at = t.find(what); at != std::string::npos; at = t.find(what, at + 1)) ++n;
    return n;
  };
  // The first occurrence is the drawing at the start; the second shows that the whole screen was
  // sent again, not just changed cells.
  ASSERT_TRUE(pty.waitUntil([&] { return count("DISPLAY DEMO") == 2; })) << pty.transcript();
  std::string t = pty.transcript();
  // Leaving the alternate screen ends in l, entering it in h. The search for the entry begins at
  // the leave, as the one from the program's start would match otherwise.
  auto left = t.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(t.find("\x1b[?1049h", left), std::string::npos);
  EXPECT_TRUE(pty.altScreen());
  EXPECT_FALSE(pty.modesRestored()) << "raw again";
  pty.send("q");
  ASSERT_TRUE(pty.waitForExit());
  expectRestored(pty);
}

TEST(DisplayE2e, GivingTheTerminalAwayAndBackRedrawsTheScreen) {
  PtySession pty({DISPLAY_DEMO});
  ASSERT_TRUE(pty.waitForText("DISPLAY DEMO"));
  pty.send("s");
  ASSERT_TRUE(pty.waitUntil([&] {
    std::string t = pty.transcript();
    auto shell = t.find("IN THE SHELL");
    // The title was also drawn before the shell ran, so only one after the shell's output counts.
    // The demo does not draw its cells again itself: they must come from the screen the program
    // kept.
    return shell != std::string::npos && t.find("DISPLAY DEMO", shell) != std::string::npos;
  })) << pty.transcript();
  EXPECT_TRUE(pty.altScreen());
  EXPECT_EQ(pty.glyphAt(1, 3), U'☺');
  EXPECT_FALSE(pty.modesRestored());
  pty.send("q");
  ASSERT_TRUE(pty.waitForExit());
  expectRestored(pty);
}

TEST(DisplayE2e, TooSmallTerminalGetsTheSizeNeeded) {
  PtyOptions options;
  options.columns = 70;
  options.rows = 20;
  PtySession pty({DISPLAY_DEMO}, options);
  ASSERT_TRUE(pty.waitForText("at least 80 x 25")) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("70 x 20"));
  EXPECT_EQ(pty.screenText().find("DISPLAY DEMO"), std::string::npos);

  // No key is sent after this, so the change of size alone must replace the message with the
  // screen.
  pty.resize(80, 25);
  ASSERT_TRUE(waitForDemoScreen(pty)) << pty.screenText();
  EXPECT_EQ(pty.screenText().find("at least"), std::string::npos);
  EXPECT_EQ(pty.glyphAt(1, 3), U'☺');
}

TEST(DisplayE2e, LargerTerminalShowsTheScreenAtItsTopLeft) {
  PtyOptions options;
  options.columns = 100;
  options.rows = 30;
  PtySession pty({DISPLAY_DEMO}, options);
  ASSERT_TRUE(waitForDemoScreen(pty)) << pty.screenText();
  EXPECT_EQ(pty.rowText(1).substr(0, 12), "DISPLAY DEMO");
  EXPECT_EQ(pty.glyphAt(80, 25), U'#');
  EXPECT_EQ(pty.rowText(26), "");
  // Column 81 lies just outside the screen; the blue of the title must not run on into it.
  EXPECT_TRUE(pty.cellAt(81, 1).background.isDefault);
}

struct KeyCase {
  const char* name;
  const char* bytes;
  // Four hex digits, the scan code and then the character: Enter is 1C and 0D. Keys without a
  // character, such as Up, end in 00.
  const char* code;
};

// Both forms of Up must give one code. A lone Esc is also the first byte of longer sequences, so
// it counts as a key only when nothing follows. Ctrl-C has to arrive as a key and not as SIGINT,
// and the two UTF-8 bytes of é become the single code page 437 character 82.
const KeyCase keyCases[] = {
    {"Up", "\x1b[A", "4800"},
    {"UpApplicationMode", "\x1bOA", "4800"},
    {"F1", "\x1bOP", "3B00"},
    {"AltX", "\x1bx", "2D00"},
    {"EscAlone", "\x1b", "011B"},
    {"ShiftF1", "\x1b[1;2P", "5400"},
    {"CtrlLeft", "\x1b[1;5D", "7300"},
    {"CtrlC", "\x03", "2E03"},
    {"Enter", "\r", "1C0D"},
    {"Letter", "a", "0061"},
    {"Utf8", "é", "0082"},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyEchoE2e : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEchoE2e, KeyArrivesAsItsBiosCode) {
  PtySession pty({KEY_ECHO});
  ASSERT_TRUE(pty.waitForText("KEY ECHO READY")) << pty.screenText();
  pty.send(GetParam().bytes);
  // The echo program numbers the keys it gets, so #1 also shows that no stray key came before this
  // one.
  EXPECT_TRUE(pty.waitForText(std::string("#1 ") + GetParam().code)) << pty.screenText();
  pty.send("q");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(0)) << pty.screenText();
  expectRestored(pty);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEchoE2e, ::testing::ValuesIn(keyCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(KeyEchoE2e, KeysInARowKeepTheirOrder) {
  PtySession pty({KEY_ECHO});
  ASSERT_TRUE(pty.waitForText("KEY ECHO READY"));
  // Up, F1, Ctrl-Left and z go out in one piece with nothing between them, so the end of each
  // sequence must be found from its own bytes. Once the fourth key shows, the three before it can
  // be read from their rows.
  pty.send("\x1b[A\x1bOP\x1b[1;5Dz");
  ASSERT_TRUE(pty.waitForText("#4 007A")) << pty.screenText();
  EXPECT_EQ(pty.rowText(2), "#1 4800");
  EXPECT_EQ(pty.rowText(3), "#2 3B00");
  EXPECT_EQ(pty.rowText(4), "#3 7300");
}

}  // namespace
}  // namespace dorv::test
