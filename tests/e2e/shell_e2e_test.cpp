// The shell and the hot-key programs end to end: dorvterm in a pseudo-terminal calls
// the demo board on loopback through the built-in modem, Alt-J lends the user's
// terminal to the command interpreter and takes it back, and Ctrl plus a configured
// letter runs its program.
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "shared/config/config_file.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv::test {
namespace {

namespace fs = std::filesystem;
namespace k = terminalKeys;

constexpr std::string_view banner = "Shelling To Dos...Type EXIT to return to Dorvane...";
// Set as PS1 in start(), so that the waits know the interpreter's prompt whatever the user's own
// looks like.
constexpr std::string_view prompt = "dorv-shell$";

// A test sets config, then calls start(), which makes the session the other helpers use. dial() is
// only for tests that need a call; enterShell() and expectTerminalBack() check the two states of
// the user's terminal, on either side of the shell.
struct ShellE2e : ::testing::Test {
  // The fast-menu page crawls in at 480 characters a second, so most of it is sent
  // while the user is in the shell.
  DemoBoardProcess board{std::vector<std::string>{"--name", "Shell Test Board"}};
  TempDir dir;
  // Written to disk by start(), so a change made after that does not reach the running program.
  ConfigRecord config = ConfigRecord::defaults();
  std::unique_ptr<PtySession> pty;

  void start() {
    ASSERT_EQ(writeConfigFile(config, dir.path()), 0);
    PtyOptions options;
    options.workingDirectory = dir.path();
    options.timeout = milliseconds(15000);
    options.environment["SHELL"] = "/bin/sh";
    options.environment["COMSPEC"] = std::nullopt;
    // ENV names a file that an interactive POSIX shell reads when it starts. Left in place, it
    // could set another PS1 and the waits for the prompt would fail.
    options.environment["ENV"] = std::nullopt;
    options.environment["PS1"] = std::string(prompt) + " ";
    pty = std::make_unique<PtySession>(std::vector<std::string>{DORVTERM}, options);
    // The modem has answered by now, so the next thing typed, such as dial()'s ATDT command, is
    // not mixed up with its init string.
    ASSERT_TRUE(pty->waitForText("OK")) << "the init string's answer\n" << pty->screenText();
  }
  void dial() {
    pty->send("ATDT127.0.0.1:" + std::to_string(board.port()) + "\r");
    ASSERT_TRUE(pty->waitForText("Welcome to Shell Test Board")) << pty->screenText();
    ASSERT_TRUE(pty->waitForText("Command")) << pty->screenText();
    ASSERT_TRUE(pty->waitUntil([&] { return statusOnline() == " Online "; })) << pty->rowText(25);
  }
  // Columns 67-74 of the status line: " Online " or "Offline ".
  std::string statusOnline() const {
    // All eight cells are kept, blanks included, which is why callers compare with " Online " and
    // not with the bare word.
    std::string text;
    for (int column = 67; column <= 74; ++column) text.push_back(static_cast<char>(pty->glyphAt(column, 25)));
    return text;
  }
  // Compares whole rows, so a command echoed behind the prompt does not count as its own output.
  bool rowIs(std::string_view text) const {
    for (int row = 1; row <= pty->rows(); ++row)
      if (pty->rowText(row) == text) return true;
    return false;
  }
  // Alt-J, then the interpreter's prompt on the user's own screen.
  void enterShell() {
    pty->send(k::alt('j'));
    ASSERT_TRUE(pty->waitForText(prompt)) << pty->screenText();
    EXPECT_FALSE(pty->altScreen()) << "the interpreter has the normal screen";
    EXPECT_TRUE(pty->screenText().find(banner) != std::string::npos) << pty->screenText();
    // The modes belong to the pseudo-terminal, not to a process, so they show what dorvterm handed
    // over to the interpreter.
    const termios modes = pty->terminalModes();
    EXPECT_TRUE(modes.c_lflag & ICANON) << "cooked mode";
    EXPECT_TRUE(modes.c_lflag & ECHO);
  }
  // The terminal's own screen again: the alternate screen, raw mode, the status line.
  void expectTerminalBack() {
    // The modes further down are read once, without waiting, so the alternate screen and the
    // status line are awaited first.
    ASSERT_TRUE(pty->waitUntil([&] { return pty->altScreen(); })) << pty->screenText();
    ASSERT_TRUE(pty->waitForText("Alt-Z - Help")) << pty->screenText();
    const termios modes = pty->terminalModes();
    EXPECT_FALSE(modes.c_lflag & ICANON) << "raw mode";
    EXPECT_FALSE(modes.c_lflag & ECHO);
  }
  void quit() { exitDorvterm(*pty); }
  // The error box for a program that is not there, on the terminal's screen; Esc closes
  // it and the terminal's screen is back.
  void expectFileNotFoundUntilEsc() {
    // A fatal failure in here only leaves this helper, so the tests call it inside
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(pty->waitForText("[ E R R O R ]")) << pty->screenText();
    EXPECT_TRUE(pty->waitForText("File Not Found")) << pty->screenText();
    EXPECT_TRUE(pty->waitForText("<Esc> To Continue"));
    EXPECT_TRUE(pty->altScreen());
    pty->send(k::esc);
    ASSERT_TRUE(pty->waitUntil([&] { return pty->screenText().find("File Not Found") == std::string::npos; }))
        << pty->screenText();
    EXPECT_TRUE(pty->waitForText("Alt-Z - Help"));
  }
  std::string log() const { return dir.readText("Dorvane.Log"); }
};

TEST_F(ShellE2e, AltJGoesToTheShellAndBackToTheCallWithWhatTheBoardSentMeanwhile) {
  config.swapScheme = 2;  // Disk
  start();
  dial();
  pty->send("F");  // the fast-menu page, crawling in
  // Waits for the page's title only, not for its end, so that the board is still sending when the
  // shell opens.
  ASSERT_TRUE(pty->waitForText("Shell Test Board - Fast Menu")) << pty->screenText();

  enterShell();
  const fs::path swapFile = fs::path(dir.path()) / "dorvterm.swp";
  EXPECT_TRUE(fs::exists(swapFile)) << "the swap file during the shell";
  struct stat info {};
  ASSERT_EQ(::stat(swapFile.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The shell works out 6*7, so the awaited row with 42 can only be output, never the echo of the
  // typed line.
  pty->send("echo typed-in-the-$((6*7))-shell\r");
  ASSERT_TRUE(pty->waitUntil([&] { return rowIs("typed-in-the-42-shell"); })) << pty->screenText();
  pty->send("exit\r");

  expectTerminalBack();
  ASSERT_TRUE(pty->waitForText("Command (M = menu):")) << "the whole page, sent while the shell ran\n"
                                                         << pty->screenText();
  EXPECT_TRUE(pty->waitForText("Goodbye (log off)")) << pty->screenText();
  // What was typed and printed in the shell stays on the normal screen and must not get into the
  // terminal's own.
  EXPECT_EQ(pty->screenText().find("typed-in-the-42-shell"), std::string::npos) << pty->screenText();
  EXPECT_EQ(statusOnline(), " Online ") << "the line stayed open";
  EXPECT_FALSE(fs::exists(swapFile)) << "the swap file is gone after the shell";

  pty->send("M");  // the board still answers
  ASSERT_TRUE(pty->waitForText("Throughput test")) << pty->screenText();
  quit();
  const std::string text = log();
  const auto out = text.find("  Shelling To Dos\n");
  ASSERT_NE(out, std::string::npos) << text;
  // The search starts at the first entry, so the return has to be logged after the departure.
  EXPECT_NE(text.find("  Returning From Dos\n", out), std::string::npos) << text;
}

TEST_F(ShellE2e, AShellKilledByASignalGivesTheTerminalBackWhole) {
  start();
  enterShell();
  // The shell replaces $$ with its own process id. The pattern below wants digits and the whole
  // row, so the echoed command, which still has $$ in it, does not match.
  pty->send("echo shell-pid-$$\r");
  std::string pidText;
  ASSERT_TRUE(pty->waitUntil([&] {
    const std::regex pid(R"(shell-pid-(\d+))");
    for (int row = 1; row <= pty->rows(); ++row) {
      const std::string line = pty->rowText(row);
      std::smatch found;
      if (std::regex_match(line, found, pid)) {
        pidText = found[1];
        return true;
      }
    }
    return false;
  })) << pty->screenText();
  const pid_t shell = std::stoi(pidText);
  // Makes sure the signal goes to the interpreter and not to dorvterm itself.
  ASSERT_NE(shell, pty->pid());
  // SIGKILL cannot be caught, so the shell has no chance to put the terminal's modes right and
  // dorvterm has to do it alone.
  ASSERT_EQ(::kill(shell, SIGKILL), 0);

  expectTerminalBack();
  // This test never dialled, so Offline is the state to come back to.
  EXPECT_TRUE(pty->waitForText("Offline")) << pty->rowText(25);
  EXPECT_EQ(pty->screenText().find(banner), std::string::npos) << "the terminal screen, not the banner";
  pty->send(k::alt('z'));  // the keys work
  ASSERT_TRUE(pty->waitForText("Fast menus terminal for BBS Systems")) << pty->screenText();
  pty->send(" ");
  ASSERT_TRUE(pty->waitUntil([&] { return pty->screenText().find("Fast menus terminal") == std::string::npos; }));
  quit();
  EXPECT_NE(log().find("  Returning From Dos\n"), std::string::npos) << log();
}

// The swap file removed, cut short or damaged in one byte during the shell: the
// terminal cannot take its buffers back and ends with the fatal message, after the
// log's lines for the return and its closing.
struct SwapFileChange {
  // Becomes the end of the test's name, where googletest takes only letters, digits and
  // underscores.
  const char* name;
  const char* command;  // typed at the shell's prompt before "exit"
};

// Joins the shell fixture's helpers with GetParam(), so each SwapFileChange runs as a test with
// its own directory and session.
class ShellSwapFileE2e : public ShellE2e, public ::testing::WithParamInterface<SwapFileChange> {};

TEST_P(ShellSwapFileE2e, EndsTheTerminalWithTheFatalMessageAndTheLogClosed) {
  config.swapScheme = 2;  // Disk
  config.logOn = true;
  start();
  enterShell();
  // Change and exit go in one line, and the semicolon lets exit run even if the command fails. For
  // the first case the shell gets "rm dorvterm.swp; exit".
  pty->send(std::string(GetParam().command) + "; exit\r");
  auto status = pty->waitForExit();
  ASSERT_TRUE(status) << pty->screenText();
  EXPECT_TRUE(status->exited(1)) << status->code << " " << status->signal;
  EXPECT_FALSE(pty->altScreen());
  // Even on the fatal way out the user's terminal must be left on its normal screen with the modes
  // it had before.
  EXPECT_TRUE(pty->modesRestored());
  EXPECT_TRUE(pty->waitForText("Fatal Error ! Can Not Read Swap File ! Booting !")) << pty->screenText();
  // Holds for the cut and the damaged file too: dorvterm removes a swap file it could not use.
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "dorvterm.swp"));
  const std::string text = log();
  // If the first entry is missing, the inner find gives npos, and a search from there finds
  // nothing, so one assertion covers both entries and their order.
  const auto back = text.find("  Returning From Dos\n", text.find("  Shelling To Dos\n"));
  ASSERT_NE(back, std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("  Log File Closed\n")) << text;
}

// The last change writes one X at offset 100, and conv=notrunc keeps everything after it. The
// file's size stays the same, so only a check of its contents can notice, while the other two show
// in its presence or length.
INSTANTIATE_TEST_SUITE_P(
    ChangedDuringTheShell, ShellSwapFileE2e,
    ::testing::Values(SwapFileChange{"Removed", "rm dorvterm.swp"},
                      SwapFileChange{"CutShort", "truncate -s 1000 dorvterm.swp"},
                      SwapFileChange{"OneByteDamaged",
                                     "printf X | dd of=dorvterm.swp bs=1 seek=100 conv=notrunc 2>/dev/null"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ShellE2e, TheEmsSchemeUsesTheMemoryOfThePortsFileOrSaysThereIsNone) {
  config.swapScheme = 1;  // Ems
  struct Case {
    const char* ports;  // dorvterm.ports, or null for none
    // The case without a ports file has to come first: both rounds share one directory, and the
    // file written for the second stays there.
    bool box;           // "No Ems Driver Found !!!" before the shell
  } cases[] = {{nullptr, true}, {"COM1 = modem\nEMS = 1024\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ports ? c.ports : "no dorvterm.ports");
    if (c.ports) dir.write("dorvterm.ports", std::string_view(c.ports));
    // Replaces the session of the round before, which quit() has already ended.
    start();
    pty->send(k::alt('j'));
    if (c.box) {
      ASSERT_TRUE(pty->waitForText("No Ems Driver Found !!!")) << pty->screenText();
      EXPECT_TRUE(pty->altScreen());
      pty->send(k::esc);
    }
    // The box only informs: after Esc the shell opens all the same, so both cases meet here.
    ASSERT_TRUE(pty->waitForText(prompt)) << pty->screenText();
    EXPECT_EQ(pty->screenText().find("No Ems"), std::string::npos);
    // Neither round may fall back to the disk scheme, even when there is no EMS memory.
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "dorvterm.swp"));
    pty->send("exit\r");
    expectTerminalBack();
    quit();
  }
}

TEST_F(ShellE2e, CtrlAndAConfiguredLetterRunsItsProgramInTheStartDirectory) {
  // Letters and commands pair up by position: Ctrl-D runs the first command, Ctrl-E the second.
  config.hotKeyLetters = {'D', 'E'};
  config.hotKeyCommands = {"touch made-by-ctrl-d", "./where.sh from-ctrl-e"};
  // The script has no #! line, so the kernel will not execute it by itself and a shell has to run
  // it. It writes the directory first and its argument second.
  dir.write("where.sh", std::string_view("pwd > where.txt\necho \"$1\" >> where.txt\n"));
  ::chmod(dir.file("where.sh").c_str(), 0755);
  start();

  pty->send(k::ctrl('d'));
  ASSERT_TRUE(pty->waitUntil([&] { return dir.exists("made-by-ctrl-d"); })) << pty->screenText();
  pty->send(k::ctrl('e'));
  // Waits for the second line, because the file exists with only the directory in it for a moment.
  ASSERT_TRUE(pty->waitUntil([&] { return dir.readText("where.txt").ends_with("from-ctrl-e\n"); }))
      << pty->screenText();
  EXPECT_EQ(dir.readText("where.txt"), fs::canonical(dir.path()).string() + "\nfrom-ctrl-e\n");
  expectTerminalBack();
  EXPECT_TRUE(pty->waitForText("Offline"));
  quit();
}

TEST_F(ShellE2e, AHotKeyProgramThatIsNotThereShowsFileNotFound) {
  // The second slot is empty: letter 0 with an empty command.
  config.hotKeyLetters = {'D', 0};
  config.hotKeyCommands = {"dorv-no-such-program --option", ""};
  start();
  pty->send(k::ctrl('d'));
  ASSERT_NO_FATAL_FAILURE(expectFileNotFoundUntilEsc());
  quit();
}

TEST_F(ShellE2e, AHotKeyScriptBesideTheConfigurationRunsByItsBareName) {
  config.hotKeyLetters = {'K', 0};
  // No "./" in front, unlike where.sh above, so the script has to be found beside the
  // configuration. The word after the name reaches it as $1, which gives "hello greeting".
  config.hotKeyCommands = {"HELLO.SH greeting", ""};
  dir.write("HELLO.SH", std::string_view("#!/bin/sh\necho \"hello $1\" > hello.txt\n"));
  ::chmod(dir.file("HELLO.SH").c_str(), 0755);
  start();
  pty->send(k::ctrl('k'));
  ASSERT_TRUE(pty->waitUntil([&] { return dir.readText("hello.txt") == "hello greeting\n"; })) << pty->screenText();
  expectTerminalBack();
  EXPECT_EQ(pty->screenText().find("not found"), std::string::npos) << pty->screenText();
  quit();
}

TEST_F(ShellE2e, AHotKeyScriptThatIsNowhereShowsFileNotFound) {
  config.hotKeyLetters = {'K', 0};
  // The counterpart of the test above: the same kind of name with no such file, which must end in
  // dorvterm's own box.
  config.hotKeyCommands = {"DORV-NOWHERE.SH", ""};
  start();
  pty->send(k::ctrl('k'));
  ASSERT_NO_FATAL_FAILURE(expectFileNotFoundUntilEsc());
  quit();
}

}  // namespace
}  // namespace dorv::test
