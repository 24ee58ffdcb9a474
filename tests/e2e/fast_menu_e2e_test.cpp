// Fast menus end to end: a screen database built by dorvzdb from the demo board's own
// fast-menu screen, chosen in dorvterm with Alt-B, shows its stored screen on rows 1-24
// as soon as the board sends the code, long before the board's own copy of the screen,
// sent at a slow line's pace, has arrived.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "demo_board_call.h"
#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "platform/host/pc_colors.h"
#include "platform/pc/cp437.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int boardCps = 1200;  // the board's copy of its ~3.4 kB screen takes about three seconds
constexpr const char* menuKey = "0x00C0FFEE";  // the key the board's F page names by default
constexpr int screenBytes = 4000;

class TestDir {
 public:
  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
  }

 private:
  TempDir dir_;
  fs::path path_ = dir_.path();
};

// Runs a program to its end (bounded) and tells whether it ended with 0.
bool run(std::vector<std::string> argv) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (pid < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(10ms);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool colourIs(const CellColor& colour, int pc) {
  if (colour.index) return *colour.index == pcToAnsiColor[static_cast<std::size_t>(pc)];
  return colour.isDefault && (pc == 0 || pc == 7);
}

// The first cell of rows 1-24 that differs from the stored image, or empty.
std::string firstDifference(const PtySession& pty, const std::string& image) {
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column) {
      const std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
      const auto ch = static_cast<uint8_t>(image[at]);
      const auto attr = static_cast<uint8_t>(image[at + 1]);
      const Cell cell = pty.cellAt(column, row);
      const char32_t glyph = ch == 0 ? U' ' : cp437ToUnicode(ch);
      if (cell.glyph != glyph || !colourIs(cell.foreground, attr & 0x0F) || !colourIs(cell.background, (attr >> 4) & 0x07)) {
        std::ostringstream where;
        where << "cell (" << column << "," << row << "): stored " << std::hex << int(ch) << "/" << int(attr)
              << ", shown U+" << static_cast<uint32_t>(cell.glyph) << std::dec << " fg "
              << cell.foreground.index.value_or(-1) << " bg " << cell.background.index.value_or(-1);
        return where.str();
      }
    }
  return {};
}

TEST(FastMenuE2e, ADatabaseChosenWithAltBShowsItsScreenBeforeTheBoardHasSentIt) {
  TestDir dir;
  // The board sends the code, then holds its own copy of the screen until the test
  // makes this file, and removes it once that copy is sent.
  const std::string release = dir.file("release");
  DemoBoardProcess board({"--fast-menu-cps", std::to_string(boardCps), "--fast-menu-hold", release});
  ConfigRecord config = ConfigRecord::defaults();
  config.bbsDataPath = "boards";
  config.logOn = true;
  ASSERT_EQ(writeConfigFile(config, dir.path()), 0);
  dir.write("dorvterm.ports", modemPortsTo(board));

  // The database, built by dorvzdb from the screen the board draws after its code.
  fs::create_directory(dir.file("boards"));
  ASSERT_TRUE(run({DEMOBBS, "--write-fast-menu", dir.file("menu.ans")}));
  ASSERT_TRUE(run({DORVZDB, "build", dir.file("boards/LOOPBACK"), menuKey, "full", dir.file("menu.ans")}));
  ASSERT_TRUE(run({DORVZDB, "extract", dir.file("boards/LOOPBACK"), menuKey, dir.file("menu.bin")}));
  const std::string image = dir.read("menu.bin");
  ASSERT_EQ(image.size(), static_cast<std::size_t>(screenBytes));
  const auto boardCopyTime = std::chrono::milliseconds(dir.read("menu.ans").size() * 1000 / boardCps);

  PtyOptions options;
  options.workingDirectory = dir.path();
  PtySession pty({DORVTERM}, options);
  ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
  pty.send("ATDT555-1234\r");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find(" Online ") != std::string::npos; }))
      << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();

  // Alt-B: the only database there, taken with Enter; the status line names it.
  pty.send("\x1b" "b");
  ASSERT_TRUE(pty.waitForText("Only LOOPBACK Found")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("LOOPBACK") != std::string::npos; }))
      << pty.screenText();
  EXPECT_NE(firstDifference(pty, image), "") << "the board's screen is not there yet";

  // F: the board sends the code and holds its copy, so the screen on rows 1-24 can only
  // have come from the database.
  pty.send("f");
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(pty.waitUntil([&] { return firstDifference(pty, image).empty(); }, 10s))
      << firstDifference(pty, image) << "\n" << pty.screenText();
  const auto shownAfter = std::chrono::steady_clock::now() - asked;
  ASSERT_FALSE(fs::exists(release)) << "the board held its copy all along";
  RecordProperty("stored_screen_after_us", static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(shownAfter).count()));
  RecordProperty("board_copy_ms", static_cast<int>(boardCopyTime.count()));
  EXPECT_NE(pty.rowText(25).find("LOOPBACK"), std::string::npos) << "row 25 stays the status line";

  // The board's own copy then arrives over it, each cell as it is stored: the screen
  // stays the stored screen all along, and once the copy is through (the board has
  // removed the file) the cursor waits behind its prompt (row 21, after
  // "Command (M = menu): ").
  dir.write("release", "");
  std::string changed;
  pty.waitUntil(
      [&] {
        changed = firstDifference(pty, image);
        return !changed.empty() || (!fs::exists(release) && pty.cursorRow() == 21 && pty.cursorColumn() == 30);
      },
      boardCopyTime * 3 + 10s);
  EXPECT_EQ(changed, "") << pty.screenText();
  EXPECT_FALSE(fs::exists(release)) << "the board sent its whole copy";
  EXPECT_EQ(pty.cursorRow(), 21);
  EXPECT_EQ(pty.cursorColumn(), 30);

  leaveDorvterm(pty);
  EXPECT_NE(dir.read("Dorvane.Log").find("  Changing To: LOOPBACK BBS\n"), std::string::npos) << dir.read("Dorvane.Log");
}

}  // namespace
}  // namespace dorv::test
