// The harness itself: what every end-to-end test relies on.
#include "support/pty_session.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>

#include "support/terminal_keys.h"

namespace dorv::test {
namespace {

// SGR 31 and 44 must come back as palette indexes 1 and 4. The reset comes before the space, so
// column 4 already has default colours, and the three octal bytes are one UTF-8 glyph filling the
// single cell at column 5.
TEST(PtySession, TextColoursAndExitCode) {
  PtySession pty({"/bin/sh", "-c", "printf '\\033[31;44mred\\033[0m \\342\\226\\221\\n'; exit 7"});
  ASSERT_TRUE(pty.waitForText("red ░")) << pty.screenText();
  EXPECT_EQ(pty.cellAt(1, 1).foreground.index, 1);
  EXPECT_EQ(pty.cellAt(1, 1).background.index, 4);
  EXPECT_TRUE(pty.cellAt(4, 1).foreground.isDefault);
  EXPECT_EQ(pty.glyphAt(5, 1), U'░');
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(7));
}

TEST(PtySession, SizeAndEnvironmentReachTheProgram) {
  PtyOptions options;
  options.columns = 70;
  options.rows = 20;
  options.environment["DORV_PROBE"] = "here";
  // stty prints rows before columns, hence "20 70". ${COLORTERM-unset} gives "unset" only when the
  // variable is absent; an empty one would print nothing.
  PtySession pty({"/bin/sh", "-c", "echo \"$(stty size) $TERM $DORV_PROBE ${COLORTERM-unset}\""}, options);
  EXPECT_TRUE(pty.waitForText("20 70 xterm-256color here unset")) << pty.screenText();
  EXPECT_EQ(pty.columns(), 70);
  EXPECT_EQ(pty.rows(), 20);
}

TEST(PtySession, KeysReachTheProgramThroughTheLineDiscipline) {
  PtySession pty({"/bin/sh", "-c", "read line; echo \"got:$line\""});
  pty.send("hello");
  pty.send(terminalKeys::enter);
  EXPECT_TRUE(pty.waitForText("got:hello")) << pty.screenText();
  EXPECT_TRUE(pty.modesRestored());
}

// What was sent counts as unread from the moment it was sent until the program reads it.
TEST(PtySession, InputIsUnreadUntilTheProgramReadsIt) {
  // "ready" is printed after stty, so raw mode is in force before the key goes out; sleep never
  // reads, so the byte stays queued.
  PtySession idle({"/bin/sh", "-c", "stty raw -echo; echo ready; sleep 30"});
  ASSERT_TRUE(idle.waitForText("ready")) << idle.screenText();
  EXPECT_FALSE(idle.inputUnread());
  idle.send("k");
  EXPECT_TRUE(idle.inputUnread());

  // head takes exactly one byte and "taken" follows only once it has ended, so the check below
  // cannot run before the read.
  PtySession reader({"/bin/sh", "-c", "stty raw -echo; echo ready; head -c 1 >/dev/null; echo taken; sleep 30"});
  ASSERT_TRUE(reader.waitForText("ready")) << reader.screenText();
  reader.send("k");
  ASSERT_TRUE(reader.waitForText("taken")) << reader.screenText();
  EXPECT_FALSE(reader.inputUnread());
}

TEST(PtySession, WaitsAreBounded) {
  PtySession pty({"/bin/sh", "-c", "sleep 30"});
  EXPECT_FALSE(pty.waitForText("never", milliseconds(100)));
  EXPECT_FALSE(pty.waitForExit(milliseconds(100)));
}

TEST(PtySession, ProgramThatWillNotEndIsKilledAndReaped) {
  pid_t pid;
  {
    // The trap is set before "up" is printed, so by the end of the block the shell ignores TERM,
    // HUP and INT and only SIGKILL can end it.
    PtySession pty({"/bin/sh", "-c", "trap '' TERM HUP INT; echo up; while :; do sleep 1; done"});
    ASSERT_TRUE(pty.waitForText("up"));
    pid = pty.pid();
  }
  errno = 0;
  // Signal 0 only tests whether the process exists. A zombie still does, so ESRCH shows it was
  // reaped as well as killed.
  EXPECT_EQ(::kill(pid, 0), -1) << "gone, zombie included";
  EXPECT_EQ(errno, ESRCH);
}

TEST(PtySession, OutputIsDrainedSoTheProgramNeverBlocks) {
  // The output far exceeds what a pty buffers, so the exit comes only if waitForExit keeps
  // reading.
  PtySession pty({"/bin/sh", "-c", "head -c 2000000 /dev/zero | tr '\\0' x; echo; echo done"});
  auto status = pty.waitForExit(milliseconds(20000));
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(0));
  EXPECT_TRUE(pty.waitForText("done"));
  EXPECT_GE(pty.transcript().size(), 2000000u);
}

// A program flooding the terminal with glyphs of three bytes each, written 7 bytes at a
// time, then one glyph in two writes a moment apart: reads end inside glyphs, and the
// model must still show every glyph whole.
TEST(PtySession, GlyphsCutBetweenReadsStayWhole) {
  const std::string row = [] {
    std::string r;
    for (int i = 0; i < 19; ++i) r += "░▒▓█";
    return r;
  }();
  // Seven is no multiple of three, so write boundaries fall inside glyphs. At the end, \342\226
  // and, after the sleep, \223 make up one ▓.
  PtySession pty({"/bin/sh", "-c",
                  "for i in $(seq 400); do printf '%s\r\n' '" + row + "'; done | dd bs=7 status=none; "
                  "printf 'end \342\226'; sleep 0.3; printf '\223\r\n'"});
  ASSERT_TRUE(pty.waitForExit(milliseconds(20000)));
  ASSERT_TRUE(pty.waitForText("end ▓")) << pty.screenText();
  // The final line feed leaves the cursor one row below the "end" line.
  const int endRow = pty.cursorRow() - 1;
  EXPECT_EQ(pty.rowText(endRow), "end ▓");
  for (int r = 1; r < endRow; ++r) EXPECT_EQ(pty.rowText(r), row) << "row " << r << "\n" << pty.screenText();
}

TEST(PtySession, SignalsEndTheProgram) {
  PtySession pty({"/bin/sh", "-c", "echo up; sleep 30"});
  ASSERT_TRUE(pty.waitForText("up"));
  pty.sendSignal(SIGTERM);
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signal, SIGTERM);
}

// The modifier parameter is 1 plus shift 1, alt 2 or ctrl 4, giving 2, 3 and 5.
TEST(PtySession, TerminalKeysAreXtermSequences) {
  EXPECT_EQ(terminalKeys::f(1), "\x1bOP");
  EXPECT_EQ(terminalKeys::f(10), "\x1b[21~");
  EXPECT_EQ(terminalKeys::shiftF(1), "\x1b[1;2P");
  EXPECT_EQ(terminalKeys::ctrlF(5), "\x1b[15;5~");
  EXPECT_EQ(terminalKeys::altF(4), "\x1b[1;3S");
  EXPECT_EQ(terminalKeys::alt('x'), "\x1bx");
  EXPECT_EQ(terminalKeys::ctrl('c'), "\x03");
}

}  // namespace
}  // namespace dorv::test
