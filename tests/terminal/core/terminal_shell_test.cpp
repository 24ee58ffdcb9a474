// The shell, the swap scheme and the hot-key programs wired into a whole terminal on
// fake parts: what the runner was asked to start, what the screen, the line and the
// log show around it, and what the swap does with the terminal's start-up buffers.
#include "terminal/shell/shell_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/scan_codes.h"
#include "terminal/core/terminal_rig.h"
#include "terminal/shell/shell_rig.h"

namespace dorv::test {
namespace {

// Builds the key word of an extended key from its scan code. The tests use it for Ctrl-Home as
// well as for the Alt keys.
constexpr KeyWord altKey(uint8_t scan) { return extendedKey(scan); }

// The rig's keys, with the screen as it was whenever a key was taken.
struct ScreenAtKeys final : KeySource {
  explicit ScreenAtKeys(TerminalRig& r) : rig(r) {}
  // Tests still push into rig.keys; the terminal reads them through this source. A snapshot is
  // added when a key was handed over, not on an empty poll, so shown.size() is the number of keys
  // taken since shown was last cleared.
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    auto key = rig.keys.nextKey(timeoutMillis);
    if (key) shown.push_back(rig.screenText());
    return key;
  }
  // Looks through the snapshots rather than the present screen, so it finds windows that have
  // closed since. screenText ends each row with a newline, so the text has to sit within one row.
  bool sawText(std::string_view text) const {
    for (const std::string& s : shown)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  TerminalRig& rig;
  std::vector<std::string> shown;
};

struct TerminalShellTest : ::testing::Test {
  // Declared first because watch binds a reference to it.
  TerminalRig rig;
  ScreenAtKeys watch{rig};
  RecordingRunner runner;

  // The key source and the runner are set before rig.start(), because build() hands them to the
  // terminal there. A test must change rig.config before calling this too, since the configuration
  // file is written from it. What start-up sent and showed is then dropped, so the tests see only
  // their own effects.
  void start(bool carrier = true) {
    rig.keySource = &watch;
    rig.programRunner = &runner;
    rig.line.setCarrier(carrier);
    ASSERT_TRUE(rig.start().running);
    rig.settle();
    rig.line.takeSent();
    watch.shown.clear();
  }
  std::string log() const { return TerminalRig::read("Dorvane.Log"); }
  std::string startDirectory() const { return std::filesystem::current_path().lexically_normal().string(); }
};

TEST_F(TerminalShellTest, AltJRunsTheInterpreterAndTheCallComesBackWithWhatTheBoardSent) {
  start();
  rig.line.deliver("Before the shell.");
  rig.settle();
  const std::string statusBefore = rig.row(25);
  std::string shownDuringShell;
  runner.duringRun = [&] {
    shownDuringShell = rig.screenText();
    // Delivered while the runner holds the loop, so it can be shown only after the return.
    rig.line.deliver(" Sent meanwhile.");
  };
  rig.keys.push(altKey(scan::altJ));
  rig.settle();

  ASSERT_EQ(runner.launches.size(), 1u);
  EXPECT_TRUE(runner.launches[0].arguments.empty());
  EXPECT_NE(runner.launches[0].banner.find(shellBanner), std::string::npos);
  // Each row takes 80 characters and a newline in screenText, so offset 81 is the first column of
  // row 2, just below the board's text.
  EXPECT_EQ(shownDuringShell.substr(81, shellBanner.size()), shellBanner) << shownDuringShell;
  // 17 characters from before the shell and 16 from during it make the 33 compared: the cursor is
  // back where the board left it.
  EXPECT_EQ(rig.row(1).substr(0, 33), "Before the shell. Sent meanwhile.") << rig.screenText();
  EXPECT_EQ(rig.row(25), statusBefore);
  EXPECT_EQ(rig.line.sent(), "") << "Alt-J sends nothing to the board";
  const std::string text = log();
  EXPECT_NE(text.find("  Shelling To Dos\n"), std::string::npos) << text;
  EXPECT_LT(text.find("Shelling To Dos"), text.find("  Returning From Dos\n")) << text;
}

TEST_F(TerminalShellTest, TheCarrierIsLookedAtAgainSoonAfterTheShell) {
  start();
  runner.duringRun = [&] { rig.line.setCarrier(false); };
  rig.keys.push(altKey(scan::altJ));
  // A single turn takes Alt-J and runs the whole shell, and the online flag is still the old one
  // when it ends.
  rig.terminal->turn();
  EXPECT_TRUE(rig.terminal->call().online) << "the poll comes a few turns after the shell";
  for (int i = 0; i < 3; ++i) rig.terminal->turn();
  EXPECT_FALSE(rig.terminal->call().online) << "within the next few turns";
  EXPECT_EQ(rig.row(25).substr(66, 8), "Offline ");
  EXPECT_NE(log().find("  Modem Offline\n"), std::string::npos);
}

TEST_F(TerminalShellTest, TheDiskSwapWritesTheStartUpBuffersAndGivesThemBack) {
  // Scheme 2 is the swap to disk; it has to be set before start() writes the configuration.
  rig.config.swapScheme = 2;
  start();
  MacroBlock& macros = rig.terminal->macroBlock();
  // A value other than zero, so that the buffers emptied for the shell and the buffers read back
  // afterwards can be told apart.
  macros.fill(0x4D);
  const std::string swapFile = rig.terminal->shell().swapFilePath();
  EXPECT_EQ(swapFile, startDirectory() + "/dorvterm.swp");
  bool existed = false, released = false;
  std::filesystem::perms mode{};
  // These facts hold only while the shell runs, so they are noted here and checked later: the swap
  // file exists, its mode, and both the macro block and the first window level read as empty.
  runner.duringRun = [&] {
    existed = std::filesystem::exists(swapFile);
    mode = std::filesystem::status(swapFile).permissions();
    released = std::all_of(macros.begin(), macros.end(), [](uint8_t b) { return b == 0; }) &&
               rig.terminal->windows().levelBuffers()[0] == VideoBuffer{};
  };
  const VideoBuffer screenBefore = rig.screen.videoBuffer;
  rig.keys.push(altKey(scan::altJ));
  rig.settle();
  ASSERT_EQ(runner.launches.size(), 1u);
  EXPECT_TRUE(existed);
  // Read and write for the owner and nothing for group or others, since the file holds the macros
  // and saved screens.
  EXPECT_EQ(mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(released) << "the buffers are given up while the shell runs";
  EXPECT_FALSE(std::filesystem::exists(swapFile));
  EXPECT_TRUE(std::all_of(macros.begin(), macros.end(), [](uint8_t b) { return b == 0x4D; }));
  EXPECT_EQ(rig.screen.videoBuffer, screenBefore) << "the screen saved in a swapped level came back";
  EXPECT_EQ(watch.shown.size(), 1u) << "Alt-J alone: no error box waited for a key";
}

TEST_F(TerminalShellTest, ASwapFileLostDuringTheShellEndsTheTerminalWithTheReadBackFailure) {
  rig.config.swapScheme = 2;
  start();
  const std::string swapFile = rig.terminal->shell().swapFilePath();
  // Takes the file away after the buffers were written to it and before they are read back, so the
  // terminal has no copy to restore.
  runner.duringRun = [&] { std::filesystem::remove(swapFile); };
  rig.keys.push(altKey(scan::altJ));
  try {
    // One turn covers the key, the shell and the failed read. The failure leaves turn() as an
    // exception instead of an error box, because the emptied buffers cannot be used further.
    rig.terminal->turn();
    FAIL() << "the terminal went on";
  } catch (const SwapReadBackFailure& failure) {
    EXPECT_STREQ(failure.what(), "Fatal Error ! Can Not Read Swap File ! Booting !");
  }
  EXPECT_FALSE(std::filesystem::exists(swapFile));
}

struct EmsCase {
  const char* name;
  std::optional<int> emsKilobytes;  // EMS = of dorvterm.ports
  const char* box;                  // the error box before the shell, or null
  bool released;                    // the buffers left memory while the shell ran
};

TEST_F(TerminalShellTest, TheEmsSchemeUsesTheMemoryThePortsFileGives) {
  // No EMS line and too little EMS both leave the buffers in memory, but each with its own
  // message.
  const EmsCase cases[] = {
      {"no EMS line", std::nullopt, "No Ems Driver Found !!!", false},
      {"enough", 1024, nullptr, true},
      {"too little", 16, "Error While Swapping To Ems !", false},
  };
  for (const EmsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a terminal of its own, because the EMS size is handed over when the terminal
    // is built.
    TerminalRig caseRig;
    ScreenAtKeys caseWatch(caseRig);
    RecordingRunner caseRunner;
    caseRig.keySource = &caseWatch;
    caseRig.programRunner = &caseRunner;
    caseRig.ports.emsKilobytes = c.emsKilobytes;
    caseRig.config.swapScheme = 1;
    ASSERT_TRUE(caseRig.start().running);
    caseRig.settle();
    caseWatch.shown.clear();
    MacroBlock& macros = caseRig.terminal->macroBlock();
    macros.fill(0x21);
    bool released = false;
    // The block was filled with 0x21, so a zero in its first byte means the buffers were given up.
    caseRunner.duringRun = [&] { released = macros[0] == 0; };
    caseRig.keys.push(altKey(scan::altJ));
    // The box waits for a key, so the Esc is queued behind Alt-J beforehand. Taking it also
    // records the screen with the box still up.
    if (c.box) caseRig.keys.push(keys::esc);
    caseRig.settle();
    EXPECT_EQ(caseRunner.launches.size(), 1u) << "the shell runs, swapped or not";
    EXPECT_EQ(released, c.released);
    // Holds in all three cases, whether the block was swapped out and read back or never left
    // memory.
    EXPECT_EQ(macros[0], 0x21);
    // Alt-J, then the Esc that closed the box.
    if (c.box) {
      ASSERT_EQ(caseWatch.shown.size(), 2u);
      EXPECT_NE(caseWatch.shown[1].find(c.box), std::string::npos) << caseWatch.shown[1];
    } else {
      EXPECT_EQ(caseWatch.shown.size(), 1u);
    }
  }
}

TEST_F(TerminalShellTest, CtrlHomeChoosesTheSwapSchemeAndSendsItsSequenceOnLine) {
  start();
  const std::string fileBefore = TerminalRig::read("dorvterm.cfg");
  rig.keys.push(altKey(scan::ctrlHome));
  // Two steps to the right bring the choice to scheme 2, shown as Disk, and Enter accepts it.
  rig.keys.push(keys::right);
  rig.keys.push(keys::right);
  rig.keys.push(keys::enter);
  rig.settle();
  EXPECT_EQ(rig.terminal->config().swapScheme, 2);
  // The window is gone by now, so its text is looked for in the snapshots.
  EXPECT_TRUE(watch.sawText("When Shell Swap To : Disk"));
  EXPECT_EQ(rig.line.takeSent(), "\x1B[L");
  EXPECT_EQ(rig.screenText().find("[ SWAP ]"), std::string::npos);
  EXPECT_EQ(TerminalRig::read("dorvterm.cfg"), fileBefore) << "the file is not written";
}

TEST_F(TerminalShellTest, ACtrlHotKeyRunsItsCommandInTheStartDirectoryAndStillSendsItsByte) {
  // Letters and commands pair up by position: D starts the lister, Q the backup script.
  rig.config.hotKeyLetters = {'D', 'Q'};
  rig.config.hotKeyCommands = {"lister -l notes.txt", "backup.sh now"};
  TerminalRig::write("backup.sh", "exit 0\n");
  start();
  const std::string statusBefore = rig.row(25);
  // A control byte is the letter's place in the alphabet: D is the fourth, giving 0x04, and Q the
  // seventeenth, giving 0x11.
  rig.keys.push(0x04);  // Ctrl-D
  rig.keys.push(0x11);  // Ctrl-Q
  rig.keys.push(0x05);  // Ctrl-E: no program
  rig.settle();
  ASSERT_EQ(runner.launches.size(), 2u);
  EXPECT_EQ(runner.launches[0].program, "lister");
  EXPECT_EQ(runner.launches[0].arguments, (std::vector<std::string>{"-l", "notes.txt"}));
  EXPECT_EQ(runner.launches[0].directory, startDirectory());
  EXPECT_EQ(runner.launches[1].arguments.size(), 2u);
  EXPECT_EQ(runner.launches[1].arguments.at(0), "-c");
  // The script is found in the start directory and goes to an interpreter with -c. The quotes
  // enclose the path alone, so a space in the directory does no harm while "now" stays a separate
  // argument.
  EXPECT_EQ(runner.launches[1].arguments.at(1), "'" + startDirectory() + "/backup.sh' now");
  EXPECT_EQ(rig.line.takeSent(), "\x04\x11\x05");
  EXPECT_EQ(rig.row(25), statusBefore);
}

TEST_F(TerminalShellTest, AHotKeyProgramThatIsMissingShowsFileNotFoundUntilEsc) {
  rig.config.hotKeyLetters = {'D', 0};
  rig.config.hotKeyCommands = {"no-such-program", ""};
  start();
  // Makes the runner answer the launch with ENOENT, which the terminal has to turn into the File
  // Not Found box.
  runner.result = {false, ENOENT, 0, 0};
  const std::string screenBefore = rig.screenText();
  rig.keys.push(0x04);
  // The window reads this key without closing; it takes the Esc to do that.
  rig.keys.push('x');
  rig.keys.push(keys::esc);
  rig.settle();
  ASSERT_EQ(watch.shown.size(), 3u);  // Ctrl-D, then the two keys the window read
  EXPECT_NE(watch.shown[1].find("[ E R R O R ]"), std::string::npos) << watch.shown[1];
  EXPECT_NE(watch.shown[1].find("File Not Found"), std::string::npos) << watch.shown[1];
  EXPECT_EQ(rig.screenText(), screenBefore);
  // The hot key's own byte goes out although its program is missing, while the 'x' read by the
  // window does not reach the board.
  EXPECT_EQ(rig.line.takeSent(), "\x04");
}

}  // namespace
}  // namespace dorv::test
