// The terminal's keys end to end: dorvterm in a pseudo-terminal calls the demo board
// over loopback through the built-in modem, then the command keys hang up, toggle the
// options and show the help screen.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include "board_server.h"
#include "shared/config/config_file.h"
#include "support/deaf_board.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

namespace fs = std::filesystem;

// The demo board in a thread of the test, on a free loopback port, one caller at a
// time: a second caller is told the lines are busy until the first has gone.
class Board {
 public:
  explicit Board(int floodMegabytes = 1) : server_(options(floodMegabytes)) {
    std::string error;
    listening_ = server_.listen(error);
    if (listening_) thread_ = std::thread([this] { server_.run(stop_); });
  }
  ~Board() {
    stop_ = 1;
    if (thread_.joinable()) thread_.join();
  }
  bool listening() const { return listening_; }
  int port() const { return server_.port(); }

  // Calls the board and returns what it sent within the time given.
  std::string call(milliseconds within = milliseconds(2000)) const {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      const auto deadline = std::chrono::steady_clock::now() + within;
      while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
        if (received.find("busy") != std::string::npos || received.find("Welcome") != std::string::npos) break;
      }
    }
    ::close(fd);
    return received;
  }

 private:
  static demobbs::BoardOptions options(int floodMegabytes) {
    demobbs::BoardOptions o;
    o.port = 0;
    o.floodMegabytes = floodMegabytes;
    o.maxCallers = 1;
    o.boardName = "Keys Test Board";
    return o;
  }

  demobbs::BoardServer server_;
  volatile std::sig_atomic_t stop_ = 0;
  bool listening_ = false;
  std::thread thread_;
};


long residentKilobytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A directory of its own with the default configuration, the log on.
class TerminalDirectory {
 public:
  TerminalDirectory() {
    ConfigRecord record = ConfigRecord::defaults();
    record.logOn = true;
    record.logFileName = "keys.log";
    ok_ = writeConfigFile(record, path_.string()) == 0;
  }
  bool ok() const { return ok_; }
  std::string path() const { return path_.string(); }
  std::string log() const {
    std::ifstream in(path_ / "keys.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  TempDir dir_;
  fs::path path_ = dir_.path();
  bool ok_ = false;
};

PtyOptions in(const TerminalDirectory& directory) {
  PtyOptions options;
  options.workingDirectory = directory.path();
  options.timeout = milliseconds(15000);
  return options;
}

// Columns 67-74 of the status line: " Online " or "Offline ".
std::string statusOnline(PtySession& pty) {
  std::string text;
  for (int column = 67; column <= 74; ++column) text.push_back(static_cast<char>(pty.glyphAt(column, 25)));
  return text;
}

bool showsThenCloses(PtySession& pty, const std::string& title) {
  return pty.waitForText(title) && pty.waitUntil([&] { return pty.screenText().find(title) == std::string::npos; });
}

struct KeysE2e : ::testing::Test {
  Board board;
  TerminalDirectory directory;

  void SetUp() override {
    ASSERT_TRUE(board.listening());
    ASSERT_TRUE(directory.ok());
  }
};

TEST_F(KeysE2e, AltHHangsUpTheCallThroughTheBuiltInModem) {
  PtySession pty({DORVTERM}, in(directory));
  ASSERT_TRUE(pty.waitForText("Offline")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("OK")) << "the init string's answer\n" << pty.screenText();

  // Typed characters go to the modem while off line.
  pty.send("ATDT127.0.0.1:" + std::to_string(board.port()) + "\r");
  ASSERT_TRUE(pty.waitForText("Welcome to Keys Test Board")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return statusOnline(pty) == " Online "; })) << pty.rowText(25);
  EXPECT_NE(board.call().find("busy"), std::string::npos) << "the terminal holds the only line";

  pty.send("\x1bh");  // Alt-H
  ASSERT_TRUE(pty.waitForText("Hang Up - Are You Sure:")) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("[ H A N G  U P ]"));
  pty.send("\r");
  ASSERT_TRUE(pty.waitForText("Hanging Up...")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return statusOnline(pty) == "Offline "; })) << pty.rowText(25);
  EXPECT_NE(board.call().find("Welcome"), std::string::npos) << "the board saw the call end";

  pty.send("\x1bx");  // Alt-X
  ASSERT_TRUE(pty.waitForText("Exit Dorvane:")) << pty.screenText();
  pty.send("\r");
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(0));

  const std::string log = directory.log();
  EXPECT_NE(log.find("  Hanging Up\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  Elapsed Time On-Line: 00:00\n"), std::string::npos) << log;
  EXPECT_LT(log.find("Hanging Up"), log.find("Modem Offline")) << log;
}

// The board floods the line as fast as it goes while the hang-up dialog and the hang-up
// string's pauses keep the main loop from reading: the modem's guard times still run,
// so "+++" and ATH0 end the call instead of reaching the board as data.
TEST(KeysE2eFlood, AltHHangsUpWhileTheBoardIsSending) {
  Board board(200);
  TerminalDirectory directory;
  ASSERT_TRUE(board.listening());
  ASSERT_TRUE(directory.ok());
  PtyOptions options = in(directory);
  options.timeout = milliseconds(20000);
  PtySession pty({DORVTERM}, options);
  ASSERT_TRUE(pty.waitForText("OK")) << "the init string's answer\n" << pty.screenText();
  pty.send("ATDT127.0.0.1:" + std::to_string(board.port()) + "\r");
  ASSERT_TRUE(pty.waitForText("Welcome to Keys Test Board")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return statusOnline(pty) == " Online "; })) << pty.rowText(25);
  pty.send("T");
  ASSERT_TRUE(pty.waitForText("│─┼┌┐└┘")) << pty.screenText();

  pty.send("\x1bh");  // Alt-H
  ASSERT_TRUE(pty.waitForText("Hang Up - Are You Sure:")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForText("Hanging Up...")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return statusOnline(pty) == "Offline "; })) << pty.rowText(25);

  pty.send("\x1bx");  // Alt-X
  ASSERT_TRUE(pty.waitForText("Exit Dorvane:")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForExit());
}

// A board that floods option requests and reads nothing: the terminal's memory stays
// small, and the call ends with NO CARRIER once the board has taken nothing for the
// blocked-line time.
TEST(KeysE2eDeafBoard, AnOptionFloodNobodyReadsEndsTheCallWithBoundedMemory) {
  DeafBoard board{10000, size_t{1} << 30};
  TerminalDirectory directory;
  ASSERT_TRUE(directory.ok());
  PtyOptions options = in(directory);
  options.timeout = milliseconds(30000);
  PtySession pty({DORVTERM}, options);
  ASSERT_TRUE(pty.waitForText("OK")) << "the init string's answer\n" << pty.screenText();
  const long residentAtStart = residentKilobytes(pty.pid());
  pty.send("ATDT127.0.0.1:" + std::to_string(board.port()) + "\r");
  ASSERT_TRUE(pty.waitForText("CONNECT")) << pty.screenText();

  long peak = 0;
  ASSERT_TRUE(pty.waitUntil([&] {
    peak = std::max(peak, residentKilobytes(pty.pid()));
    return pty.screenText().find("NO CARRIER") != std::string::npos;
  })) << pty.screenText();
  EXPECT_LT(peak - residentAtStart, 32 * 1024) << "resident kB at start " << residentAtStart << ", peak " << peak;
  EXPECT_TRUE(pty.waitUntil([&] { return statusOnline(pty) == "Offline "; })) << pty.rowText(25);

  pty.send("\x1bx");  // Alt-X
  ASSERT_TRUE(pty.waitForText("Exit Dorvane:")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForExit());
}

TEST_F(KeysE2e, TheOptionTogglesShowTheirWindowsAndLogTheirNewStates) {
  PtySession pty({DORVTERM}, in(directory));
  ASSERT_TRUE(pty.waitForText("Offline")) << pty.screenText();

  struct Toggle {
    const char* keys;
    const char* title;
  };
  const Toggle toggles[] = {
      {"\x1b" "e", "[ ECHO ]"},           {"\x1bq", "[ COLOR ]"},           {"\x1bs", "[ SOUND ]"},
      {"\x1b" "a", "[ AUTO TRANSFER ]"}, {"\x1bt", "[ AUTOBAUD CHANGE ]"}, {"\x1b=", "[ DOORWAY ]"},
      {"\x1b=", "[ DOORWAY ]"},
  };
  for (const auto& t : toggles) {
    pty.send(t.keys);
    EXPECT_TRUE(showsThenCloses(pty, t.title)) << t.title << "\n" << pty.screenText();
  }

  pty.send("\x1bx");
  ASSERT_TRUE(pty.waitForText("Exit Dorvane:")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForExit());

  const std::string log = directory.log();
  for (const char* line : {"Local Echo Turned On", "Suppress Color Turned On", "Sound Turned Off",
                           "Auto Transfer Turned Off", "Auto Baud Change Turned Off", "Doorway Turned On",
                           "Doorway Turned Off"})
    EXPECT_NE(log.find(std::string("  ") + line + "\n"), std::string::npos) << line << "\n" << log;
  EXPECT_LT(log.find("Doorway Turned On"), log.find("Doorway Turned Off"));
}

TEST_F(KeysE2e, AltZShowsTheHelpScreenWithARunningClockUntilAKey) {
  PtySession pty({DORVTERM}, in(directory));
  ASSERT_TRUE(pty.waitForText("Offline")) << pty.screenText();
  pty.send("\x1bz");  // Alt-Z
  ASSERT_TRUE(pty.waitForText("DorvTerm Ver. 1.21  - Fast menus terminal for BBS Systems")) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("Toggle DoorWay mode"));

  const std::regex clock(R"( (\d\d:\d\d:\d\d)   \d\d/\d\d/\d{4})");
  std::smatch first;
  std::string row = pty.rowText(25);
  ASSERT_TRUE(pty.waitUntil([&] {
    row = pty.rowText(25);
    return std::regex_search(row, first, clock);
  })) << row;
  const std::string firstTime = first[1];
  EXPECT_TRUE(pty.waitUntil(
      [&] {
        std::string now = pty.rowText(25);
        std::smatch m;
        return std::regex_search(now, m, clock) && m[1] != firstTime;
      },
      milliseconds(3000)))
      << "the clock runs: " << pty.rowText(25);
  EXPECT_NE(pty.rowText(25).find("Offline"), std::string::npos) << "the rest of the status line stays";

  pty.send(" ");
  EXPECT_TRUE(pty.waitUntil([&] { return pty.screenText().find("Fast menus terminal") == std::string::npos; }))
      << pty.screenText();
  EXPECT_TRUE(pty.waitForText("Alt-Z - Help")) << "the status line is back";

  pty.send("\x1bx");
  ASSERT_TRUE(pty.waitForText("Exit Dorvane:"));
  pty.send("\r");
  ASSERT_TRUE(pty.waitForExit());
}

// The demo board's page of today's codes: the size probe is answered with the bottom
// right corner, normal intensity ends bold inside a line, a line is erased whole, the
// arrow glyphs are drawn and the bell leaves no mark.
TEST_F(KeysE2e, TodaysCodesPageShowsWhatABoardMeans) {
  PtySession pty({DORVTERM}, in(directory));
  ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
  pty.send("ATDT127.0.0.1:" + std::to_string(board.port()) + "\r");
  ASSERT_TRUE(pty.waitForText("Welcome to Keys Test Board")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Probe and today's codes")) << "in the menu\n" << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return statusOnline(pty) == " Online "; })) << pty.rowText(25);

  pty.send("p");
  ASSERT_TRUE(pty.waitForText("Your screen: 80 x 24")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Bell: rings")) << pty.screenText();
  EXPECT_EQ(pty.rowText(1), "name Localhost");
  auto bright = [](const Cell& cell) { return cell.bold || cell.foreground.index.value_or(0) >= 8; };
  EXPECT_TRUE(bright(pty.cellAt(1, 1))) << "name is bright cyan";
  EXPECT_FALSE(bright(pty.cellAt(6, 1))) << "Localhost is normal cyan";
  EXPECT_EQ(pty.rowText(3), "") << "the erased line";
  EXPECT_EQ(pty.rowText(4), "\u2191\u2193\u25B2\u25BC: move");
  EXPECT_EQ(pty.rowText(5), "Bell: rings");

  pty.send("\x1bx");  // Alt-X
  ASSERT_TRUE(pty.waitForText("Exit Dorvane:")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForExit());
}

}  // namespace
}  // namespace dorv::test
