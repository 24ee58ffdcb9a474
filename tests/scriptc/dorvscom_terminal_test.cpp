// dorvscom run in a pseudo-terminal: what the user's terminal shows once it is done,
// with libvterm standing in for the terminal.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "program_run.h"

namespace dorv::scriptc {
namespace {

using testing::ScratchDirectory;

// Owns one libvterm terminal: feed passes it program output, and row reads back a line of the
// resulting screen. The screen belongs to vt_ and goes with it, so only the terminal is freed.
// Copying is barred because two owners would free the same terminal.
class TerminalScreen {
 public:
  TerminalScreen() : vt_(vterm_new(25, 80)) {
    // Without UTF-8 the two bytes of the beta sign would not be read as one character.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // Gives the screen a defined, empty state before the first input; 1 asks for a hard reset.
    vterm_screen_reset(screen_, 1);
  }
  ~TerminalScreen() { vterm_free(vt_); }
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Row `row` (from 0) as UTF-8, trailing blanks removed.
  std::string row(int row) const {
    std::string out;
    for (int col = 0; col < 80; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
      // A cell never written to holds 0 and counts as a blank. Only the first code point is read,
      // so combining marks are left out.
      appendUtf8(out, cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    // For a row of blanks the search returns npos, and npos + 1 wraps to 0: the whole text goes.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// Runs dorvscom in a pseudo-terminal of 80 x 25 and feeds all it prints to `screen`.
int runInTerminal(const std::vector<std::string>& arguments, const ScratchDirectory& dir,
                  TerminalScreen& screen) {
  int master = -1;
  // Rows come before columns, and both must match TerminalScreen, or lines would wrap at different
  // places.
  winsize size{25, 80, 0, 0};
  pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return -1;
  if (child == 0) {
    // 126 and 127 follow the shell's custom for a command that cannot be run, apart from the
    // compiler's own 0 and 1.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(DORVSCOM_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(DORVSCOM_PATH, argv.data());
    ::_exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fd{master, POLLIN, 0};
    // Waits at most 100 ms at a time, so a silent child cannot hold the loop far past the
    // deadline.
    if (::poll(&fd, 1, 100) <= 0) continue;
    ssize_t got = ::read(master, buffer, sizeof buffer);
    // On Linux this read fails with EIO once the other side is closed, so an error counts as the
    // end just like 0.
    if (got <= 0) break;  // the child has closed the terminal
    screen.feed(std::string(buffer, static_cast<std::size_t>(got)));
  }
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DorvscomTerminalTest, SpinnerLeavesNoTraceAndBetaSignShows) {
  ScratchDirectory dir;
  dir.write("logon.SOR", "waitforstring name?\r\nsendmyname\r\nhitenter\r\nwaitforstring word?\r\n"
                         "sendmypassword\r\nhitenter\r\n");
  TerminalScreen screen;
  EXPECT_EQ(runInTerminal({"logon"}, dir, screen), 0);
  EXPECT_EQ(screen.row(0), "");
  // The banner prints a blank after the sign, which row cuts off.
  EXPECT_EQ(screen.row(1), "DorvTerm Script Compiler Ver 1.21\xC3\x9F");
  EXPECT_EQ(screen.row(2), "");
  EXPECT_EQ(screen.row(3), "Compiling logon...");
  // Each progress mark is followed by a backspace, so the next one covers it, and the C of this
  // message covers the last.
  EXPECT_EQ(screen.row(4), "Compilation Completed !");
  EXPECT_EQ(screen.row(5), "");
  EXPECT_TRUE(dir.exists("logon.COD"));
}

TEST(DorvscomTerminalTest, ErrorReportShowsLineNumberAndLine) {
  ScratchDirectory dir;
  dir.write("bad.SOR", "hitenter\r\n   delay 0\r\n");
  TerminalScreen screen;
  EXPECT_EQ(runInTerminal({"bad"}, dir, screen), 1);  // an error ends with status 1
  EXPECT_EQ(screen.row(3), "Compiling bad...");
  EXPECT_EQ(screen.row(4), "Error At Line #2 :");
  EXPECT_EQ(screen.row(5), "");
  // The report drops the blanks that stand before delay in the source.
  EXPECT_EQ(screen.row(6), "delay 0");
  EXPECT_FALSE(dir.exists("bad.COD"));
}

}  // namespace
}  // namespace dorv::scriptc
