/*
 * Runs the shell commands on an in-memory screen with a runner that records each launch. The
 * fixture draws a line of board text and saves the video buffer, and most tests end by comparing
 * the screen with that copy. Hooks set in duringRun look at the screen, the buffer and the swap
 * file at the moment the child would be running. Scripted keys close the error boxes and drive the
 * swap menu, and they remember what was shown when each was read.
 */
#include "terminal/shell/shell_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "shell_rig.h"
#include "support/temp_dir.h"

namespace dorv {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, whatever the order of this list. The swap engine is
  // not listed: its default initialiser ties it to area, ems and runner before shell receives it.
  ShellTest()
      : keys(screen, /*watchPolls=*/true),
        console(screen),
        keyboard(keys),
        windows(console, keyboard, clock),
        area{std::span<uint8_t>(buffer)},
        shell(windows, config, log, runner, swap, {"", "/bin/bash"}, dir.path()) {
    console.window(1, 1, 80, 24);
    console.write("What the board sent");
    // Taken after the text is drawn, so a screen that was merely cleared does not pass for a
    // restored one.
    before = screen.videoBuffer;
  }

  bool saw(std::string_view text) const { return keys.sawAnywhere(text); }

  TempDir dir;
  Screen screen;
  ScreenWatchingKeys keys;
  VirtualClock clock;
  Console console;
  Keyboard keyboard;
  WindowLibrary windows;
  ConfigRecord config;
  RecordingLog log;
  RecordingRunner runner;
  // A nonzero filler, so that a buffer zeroed for the child can be told from one that was brought
  // back.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(4000, 0x5A);
  SwappableArea area;
  // Left empty, so the fixture's own engine has no expanded memory.
  std::optional<int> ems;
  SwapEngine swap{area, ems, runner};
  ShellCommands shell;
  VideoBuffer before{};
};

TEST_F(ShellTest, WithoutSwapTheShellRunsWithItsBannerAndTheScreenComesBack) {
  config.swapScheme = 0;
  std::string shownDuringRun;
  runner.duringRun = [&] { shownDuringRun = screenText(screen); };
  shell.shellCommand();
  ASSERT_EQ(runner.launches.size(), 1u);
  EXPECT_EQ(runner.launches[0].program, "/bin/bash");
  EXPECT_TRUE(runner.launches[0].arguments.empty());
  EXPECT_NE(runner.launches[0].banner.find(shellBanner), std::string::npos);
  // Each row in screenText takes 81 characters, 80 columns and a line break, so index 81 is the
  // first column of row 2.
  EXPECT_EQ(shownDuringRun.substr(81, shellBanner.size()), shellBanner);  // row 2 of a cleared screen
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Shelling To Dos", "Returning From Dos"}));
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_EQ(console.windowBottom(), 24);
  // The board text is 19 characters long and began in column 1, so the cursor belongs in column
  // 20.
  EXPECT_EQ(screen.cursorColumn, 20);
  EXPECT_EQ(screen.cursorRow, 1);
}

TEST_F(ShellTest, DiskSchemeHasTheSwapFileDuringTheShellAndRemovesItAfter) {
  config.swapScheme = 2;
  bool existed = false;
  bool released = false;
  runner.duringRun = [&] {
    existed = dir.exists("dorvterm.swp");
    // Looked at inside the hook, because the buffer holds its old contents again once shellCommand
    // returns.
    released = buffer == std::vector<uint8_t>(4000, 0);
  };
  shell.shellCommand();
  EXPECT_TRUE(existed);
  EXPECT_TRUE(released);
  EXPECT_FALSE(dir.exists("dorvterm.swp"));
  EXPECT_EQ(buffer, std::vector<uint8_t>(4000, 0x5A));
  EXPECT_TRUE(keys.shown.empty());  // no error box
}

struct SchemeCase {
  uint8_t scheme;
  bool emsPresent;
  bool diskWorks;
  const char* message;  // the one error box, or null
};

TEST_F(ShellTest, EachSchemeFallsBackAsItsTableSays) {
  // The schemes as the cases show them: 1 wants expanded memory, 2 wants disk, and 3 and 4 accept
  // either. One working store is enough for 3 and 4, so {3, no Ems, disk works} and {4, Ems, no
  // disk} give no message. When both fail, the wording differs between the two.
  const SchemeCase cases[] = {
      {1, false, true, "No Ems Driver Found !!!"},
      {3, false, true, nullptr},
      {4, false, false, "Can Not Swap To Disk or Ems !"},
      {3, false, false, "Can Not Swap To Ems or Disk !"},
      {2, false, false, "Can Not Create Swap File !"},
      {4, true, false, nullptr},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "scheme " << int(c.scheme) << " ems " << c.emsPresent << " disk " << c.diskWorks);
    RecordingRunner caseRunner;
    // 64 KB makes four 16 KB pages, and the 4000-byte buffer needs only one.
    SwapEngine engine(area, c.emsPresent ? std::optional<int>(64) : std::nullopt, caseRunner);
    // The folder "missing" does not exist, so the swap file cannot be created there. Each case has
    // its own runner, so its launch count starts at zero.
    ShellCommands caseShell(windows, config, log, caseRunner, engine, {"", "/bin/bash"},
                            c.diskWorks ? dir.path() : dir.file("missing"));
    config.swapScheme = c.scheme;
    // The keys are shared by all cases, so the shots of the case before must go first.
    keys.shown.clear();
    // Esc is queued only where a box is expected, so no unread key is carried into the next case.
    if (c.message) keys.push(keys::esc);
    caseShell.shellCommand();
    EXPECT_EQ(caseRunner.launches.size(), 1u);  // the shell runs, swapped or not
    if (c.message) {
      ASSERT_EQ(keys.shown.size(), 1u);
      EXPECT_NE(keys.shown[0].find(c.message), std::string::npos);
    } else {
      EXPECT_TRUE(keys.shown.empty());
    }
    EXPECT_EQ(screen.videoBuffer, before);
  }
}

TEST_F(ShellTest, TheSwapSchemeMenuCyclesAndEscKeepsTheOldChoice) {
  config.swapScheme = 2;
  // Five steps to the right come full circle and end on scheme 2 again, showing the other names on
  // the way.
  for (int i = 0; i < 5; ++i) keys.push(keys::right);
  keys.push(keys::enter);
  shell.swapSchemeMenu();
  EXPECT_EQ(config.swapScheme, 2);
  EXPECT_TRUE(saw("When Shell Swap To : Disk"));
  EXPECT_TRUE(saw("[ SWAP ]"));
  EXPECT_TRUE(saw("<\x1A> <\x1B> - Change  <Return> - Finish"));
  EXPECT_TRUE(saw("When Shell Swap To : Ems or Disk"));
  EXPECT_TRUE(saw("When Shell Swap To : No Swap    "));  // the longer name blanked

  // Left moves the choice shown, but Esc drops it and the config keeps 2. The same step ended with
  // Enter, below, stores 3.
  keys.push(keys::left);
  keys.push(keys::esc);
  shell.swapSchemeMenu();
  EXPECT_EQ(config.swapScheme, 2);

  keys.push(keys::left);
  keys.push(keys::enter);
  shell.swapSchemeMenu();
  EXPECT_EQ(config.swapScheme, 3);
  EXPECT_EQ(screen.videoBuffer, before);
}

TEST_F(ShellTest, AHotKeyBatchRunsThroughTheInterpreterInTheStartDirectory) {
  dir.write("MIRROR.BAT", std::string_view("exit 0\n"));
  shell.runHotKeyProgram("MIRROR.BAT one two");
  ASSERT_EQ(runner.launches.size(), 1u);
  EXPECT_EQ(runner.launches[0].program, "/bin/bash");
  // The path is quoted so that the interpreter takes it as one word even with a space in it. The
  // arguments stay outside the quotes, so it splits them into "one" and "two".
  EXPECT_EQ(runner.launches[0].arguments,
            (std::vector<std::string>{"-c", "'" + dir.file("MIRROR.BAT") + "' one two"}));
  EXPECT_EQ(runner.launches[0].directory, dir.path());
  EXPECT_EQ(screen.videoBuffer, before);
}

TEST_F(ShellTest, AHotKeyProgramThatIsNotThereShowsFileNotFound) {
  // The runner reports a launch that failed with ENOENT, which the command has to turn into the
  // File Not Found box.
  runner.result = {false, ENOENT, 0, 0};
  keys.push('x');  // ignored: only Esc closes it
  keys.push(keys::esc);
  shell.runHotKeyProgram("no-such-program arg");
  // Two key reads: the box was still up after 'x' and closed on Esc.
  ASSERT_EQ(keys.shown.size(), 2u);
  EXPECT_NE(keys.shown[0].find("[ E R R O R ]"), std::string::npos);
  EXPECT_NE(keys.shown[0].find("File Not Found"), std::string::npos);
  EXPECT_NE(keys.shown[0].find("<Esc> To Continue"), std::string::npos);
  EXPECT_EQ(screen.videoBuffer, before);
}

}  // namespace
}  // namespace dorv
