// Runs a program in a pseudo-terminal of a given size, as a user's terminal window
// would, with libvterm as the screen model. A reader thread drains the program's output
// into the model all the time, so the program never blocks on a full pty. Every wait is
// bounded; the destructor kills and reaps the program if it is still running.
//
// Rows and columns are counted from 1, as the screen's positions are.
//
//   PtySession pty({DORVTERM, "3"});            // 80 x 25, TERM=xterm-256color
//   ASSERT_TRUE(pty.waitForText("Dialing")) << pty.screenText();
//   EXPECT_EQ(pty.cellAt(1, 25).background.index, 1);
//   pty.send("\x1bx");                          // Alt-X
//   auto status = pty.waitForExit();
//   EXPECT_TRUE(status && status->exited(0));
//   EXPECT_FALSE(pty.altScreen());
//   EXPECT_TRUE(pty.modesRestored());
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace dorv::test {

using std::chrono::milliseconds;

struct PtyOptions {
  int columns = 80;
  int rows = 25;
  // Set (a value) or removed (nullopt) in the program's environment; the rest is
  // inherited. TERM is xterm-256color, COLORTERM unset and the locale C.UTF-8 unless a
  // test says otherwise.
  std::map<std::string, std::optional<std::string>> environment = {
      {"TERM", "xterm-256color"}, {"COLORTERM", std::nullopt},
      {"LANG", "C.UTF-8"},        {"LC_ALL", std::nullopt},   {"LC_CTYPE", std::nullopt}};
  std::string workingDirectory;  // empty: the test's own
  milliseconds timeout{10000};   // the default bound of every wait
};

// A colour as the screen model holds it.
struct CellColor {
  bool isDefault = false;    // the terminal's default colour (nothing set)
  std::optional<int> index;  // a palette colour (SGR 30-37, 90-97, 38;5)
  uint8_t red = 0, green = 0, blue = 0;  // always filled in, from the palette if need be
  bool isRgb(uint8_t r, uint8_t g, uint8_t b) const { return red == r && green == g && blue == b; }
};

struct Cell {
  char32_t glyph = U' ';
  CellColor foreground, background;
  bool bold = false, blink = false, reverse = false;
};

// How the program ended.
struct ExitStatus {
  int code = -1;    // exit code, or -1 when a signal ended it
  int signal = 0;   // the signal that ended it, or 0
  bool exited(int c) const { return signal == 0 && code == c; }
};

class PtySession {
 public:
  // Starts argv[0] (a path; not searched) with its arguments. Throws std::runtime_error
  // when the pty or the process cannot be made.
  explicit PtySession(std::vector<std::string> argv, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- The screen model
  // Waits until some row holds the text (UTF-8); false after the timeout.
  bool waitForText(std::string_view text, std::optional<milliseconds> timeout = std::nullopt);
  // Waits until condition() is true (evaluated whenever output arrived, at least every
  // 50 ms); false after the timeout.
  bool waitUntil(const std::function<bool()>& condition, std::optional<milliseconds> timeout = std::nullopt);
  std::string rowText(int row) const;  // UTF-8, trailing blanks removed
  std::string screenText() const;      // every row, each ending in "\n"
  Cell cellAt(int column, int row) const;
  char32_t glyphAt(int column, int row) const { return cellAt(column, row).glyph; }
  int rows() const;
  int columns() const;
  bool altScreen() const;
  bool cursorVisible() const;
  int cursorColumn() const;
  int cursorRow() const;
  // All bytes the program wrote so far, for failure messages.
  std::string transcript() const;

  // --- Input
  void send(std::string_view bytes);
  // True while some of what was sent waits in the pty for the program to read it (the
  // program has its terminal in raw mode).
  bool inputUnread() const;
  void sendSignal(int sig);
  // Changes the pty's size (the program gets SIGWINCH) and the model's.
  void resize(int columns, int rows);

  // --- The end
  bool running();
  pid_t pid() const { return pid_; }
  // Waits for the program to end, then for its last output to reach the model.
  std::optional<ExitStatus> waitForExit(std::optional<milliseconds> timeout = std::nullopt);
  // The pty's modes now (the slave side, read through the master).
  termios terminalModes() const;
  // The modes the pty had when the program started (cooked, echo, signals).
  const termios& initialModes() const { return initialModes_; }
  // True when the modes are back to what they were at the start.
  bool modesRestored() const;

 private:
  void readLoop();
  void drain();
  void writeAll(std::string_view bytes);
  milliseconds bound(std::optional<milliseconds> timeout) const { return timeout.value_or(options_.timeout); }

 public:
  struct TermProps {  // what the model's callbacks keep
    bool altScreen = false;
    bool cursorVisible = true;
  };

 private:

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the modes survive the program's end
  pid_t pid_ = -1;
  std::optional<ExitStatus> exit_;
  termios initialModes_{};

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  TermProps props_;
  std::string transcript_;
  uint64_t version_ = 0;

  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace dorv::test
