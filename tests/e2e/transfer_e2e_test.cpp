// File transfers in the real dorvterm with Debian's lrzsz on both ends: an automatic
// ZMODEM download from the demo board over the built-in modem, and an upload and a
// download through PgUp and PgDn over a pseudo-terminal serial line whose far end runs
// sz or rz on the master side. Each file is random, rich in FFh bytes and CR NUL pairs,
// and arrives identical; the log tells each transfer's exit code.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_board_call.h"
#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "log_texts.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t fileBytes = 20u << 20;
constexpr auto transferBound = 120s;

// Random bytes in which a quarter are FFh and one in eight pairs is CR NUL: the bytes
// Telnet escapes and turns about.
std::string awkwardBytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    const uint32_t r = static_cast<uint32_t>(random());
    switch (r % 8) {
      case 0:
      case 1:
        bytes[i] = '\xFF';
        break;
      case 2:
        bytes[i] = '\r';
        if (i + 1 < size) bytes[++i] = '\0';
        break;
      default:
        bytes[i] = static_cast<char>(r >> 8);
        break;
    }
  }
  return bytes;
}

bool logHas(const TempDir& dir, const std::string& text) {
  for (const std::string& line : logTexts(dir.readText("Dorvane.Log")))
    if (line == text) return true;
  return false;
}

std::size_t sizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::size_t>(size);
}

PtyOptions in(const TempDir& dir) {
  PtyOptions options;
  options.workingDirectory = dir.path();
  options.timeout = 10000ms;
  return options;
}

ConfigRecord transferConfig() {
  ConfigRecord config = ConfigRecord::defaults();
  config.protocols[3] = {"Zmodem", "env", "sz", "rz", "**^XB00"};
  config.soundsOn = false;
  config.logOn = true;
  return config;
}

TEST(TransferE2e, TheBoardsZmodemStartDownloadsItsFileOverTheBuiltInModem) {
  TempDir area;
  const std::string sent = awkwardBytes(fileBytes, 17);
  area.write("AWKWARD.BIN", sent);
  DemoBoardProcess board({"--files", area.path()});
  TempDir dir;
  ASSERT_EQ(writeConfigFile(transferConfig(), dir.path()), 0);
  dir.write("dorvterm.ports", modemPortsTo(board));
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_NO_FATAL_FAILURE(dialDemoBoard(pty));

  // D: the board starts sz, and its start string starts rz here.
  pty.send("d");
  ASSERT_TRUE(pty.waitUntil([&] { return logHas(dir, "Returning From Transfer With Errorlevel: 0"); }, transferBound))
      << pty.screenText() << dir.readText("Dorvane.Log");
  ASSERT_EQ(sizeOf(dir.file("AWKWARD.BIN")), sent.size());
  EXPECT_TRUE(dir.readText("AWKWARD.BIN") == sent) << "the received file differs";
  // The call goes on: the board answers the next key.
  ASSERT_TRUE(pty.waitUntil([&] { return pty.altScreen(); })) << pty.screenText();
  pty.send("i");
  ASSERT_TRUE(pty.waitForText("Terminal type")) << pty.screenText();
  EXPECT_NE(pty.rowText(25).find(" Online "), std::string::npos) << pty.screenText();

  // A protocol whose program is not installed: the error box, and the call goes on.
  pty.send("\x1b[6~");
  ASSERT_TRUE(pty.waitForText("DownLoad Using Protocol:")) << pty.screenText();
  pty.send("5");
  ASSERT_TRUE(pty.waitForText("Enter Parameters - FileNames:")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForText("File Not Found")) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("<Esc> To Continue")) << pty.screenText();
  pty.send("\x1b");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("File Not Found") == std::string::npos; }))
      << pty.screenText();
  pty.send("m");
  ASSERT_TRUE(pty.waitForText("Main Menu")) << pty.screenText();
  leaveDorvterm(pty);

  const std::vector<std::string> log = logTexts(dir.readText("Dorvane.Log"));
  auto at = [&](const std::string& text) { return std::find(log.begin(), log.end(), text) - log.begin(); };
  EXPECT_LT(at("Automatic Download - Zmodem Protocol"), at("Returning From Transfer With Errorlevel: 0"));
  EXPECT_LT(at("Executing Puma DownLoad"), at("No Parameters"));
  EXPECT_LT(at("No Parameters"), static_cast<long>(log.size()));
}

// The board starts its transfer as the call connects, so its start string arrives long
// before the loop's next carrier poll: the download starts then, and the log says so
// before it says the modem is on line.
TEST(TransferE2e, AStartStringAtTheCallsFirstMomentStartsTheDownload) {
  TempDir area;
  const std::string sent = awkwardBytes(64u << 10, 29);
  area.write("EARLY.BIN", sent);
  DemoBoardProcess board({"--files", area.path(), "--first-page", "D"});
  TempDir dir;
  ASSERT_EQ(writeConfigFile(transferConfig(), dir.path()), 0);
  dir.write("dorvterm.ports", modemPortsTo(board));
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  pty.send("ATDT555-1234\r");
  ASSERT_TRUE(pty.waitUntil([&] { return logHas(dir, "Returning From Transfer With Errorlevel: 0"); }, transferBound))
      << pty.screenText() << dir.readText("Dorvane.Log");
  EXPECT_TRUE(dir.readText("EARLY.BIN") == sent) << "the received file differs";
  ASSERT_TRUE(pty.waitUntil([&] { return logHas(dir, "Modem Online"); })) << dir.readText("Dorvane.Log");
  leaveDorvterm(pty);
  const std::vector<std::string> log = logTexts(dir.readText("Dorvane.Log"));
  auto at = [&](const std::string& text) { return std::find(log.begin(), log.end(), text) - log.begin(); };
  EXPECT_LT(at("Automatic Download - Zmodem Protocol"), at("Modem Online")) << dir.readText("Dorvane.Log");
}

// A pseudo-terminal pair: dorvterm's COM1 is the slave, the test's far end the master.
class SerialPair {
 public:
  SerialPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::ptsname(master_);
  }
  ~SerialPair() {
    if (master_ >= 0) ::close(master_);
  }
  int master() const { return master_; }
  const std::string& slave() const { return slave_; }

 private:
  int master_ = -1;
  std::string slave_;
};

// Runs a protocol program for the master side, as the board's end would. The program
// has a socket, passed on to the master by a thread: lrzsz flushes its terminal both
// ways as it ends, and on a pseudo-terminal that throws away what the other side has
// not read yet (its closing "OO"); a serial line has sent it by then.
class FarEnd {
 public:
  FarEnd(int master, const std::string& directory, std::vector<std::string> command) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(pair[1], STDIN_FILENO);
      ::dup2(pair[1], STDOUT_FILENO);
      int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDERR_FILENO);
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      for (auto& a : command) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pair[1]);
    socket_ = pair[0];
    relay_ = std::thread([this, master] { relay(master); });
  }
  ~FarEnd() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    stop_ = true;
    if (relay_.joinable()) relay_.join();
    if (socket_ >= 0) ::close(socket_);
  }
  // The exit code once it has ended within the bound.
  std::optional<int> wait(std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (pid_ > 0 && !status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    return status_;
  }

 private:
  static bool writeAll(int fd, const char* data, ssize_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, data, static_cast<std::size_t>(n));
      if (w <= 0) return false;
      data += w;
      n -= w;
    }
    return true;
  }
  void relay(int master) {
    char buffer[65536];
    while (!stop_) {
      pollfd p[2] = {{master, POLLIN, 0}, {socket_, POLLIN, 0}};
      if (::poll(p, 2, 100) <= 0) continue;
      if (p[0].revents & POLLIN) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0 && !writeAll(socket_, buffer, n)) return;
      }
      if (p[1].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = ::read(socket_, buffer, sizeof buffer);
        if (n <= 0) return;  // the program has ended
        if (!writeAll(master, buffer, n)) return;
      }
    }
  }

  pid_t pid_ = -1;
  int socket_ = -1;
  std::atomic<bool> stop_{false};
  std::thread relay_;
  std::optional<int> status_;
};

struct MenuTransfer {
  const char* name;
  const char* key;          // PgUp or PgDn
  const char* heading;
  const char* parameters;   // typed into the parameters window
  bool upload;
};

class TransferMenuE2e : public ::testing::TestWithParam<MenuTransfer> {};

TEST_P(TransferMenuE2e, AFileCrossesASerialLineWhole) {
  const MenuTransfer& c = GetParam();
  SerialPair line;
  ASSERT_FALSE(line.slave().empty());
  TempDir dir, far;
  ConfigRecord config = transferConfig();
  config.autoDownloads = false;
  ASSERT_EQ(writeConfigFile(config, dir.path()), 0);
  dir.write("dorvterm.ports", "COM1 = " + line.slave() + "\n");
  const std::string sent = awkwardBytes(fileBytes, c.upload ? 5 : 6);
  (c.upload ? dir : far).write("AWKWARD.BIN", sent);
  const TempDir& receiver = c.upload ? far : dir;

  PtySession pty({DORVTERM}, in(dir));
  ASSERT_TRUE(pty.waitForText("COM1")) << pty.screenText();
  pty.send(c.key);
  ASSERT_TRUE(pty.waitForText(c.heading)) << pty.screenText();
  pty.send("4");
  ASSERT_TRUE(pty.waitForText("Enter Parameters - FileNames:")) << pty.screenText();
  pty.send(std::string(c.parameters) + "\r");
  // The program runs in the terminal's transfer window: the far end starts.
  ASSERT_TRUE(pty.waitForText("[ TRANSFER ]")) << pty.screenText();
  EXPECT_TRUE(pty.altScreen());
  FarEnd end(line.master(), far.path(),
             c.upload ? std::vector<std::string>{"rz"} : std::vector<std::string>{"sz", "AWKWARD.BIN"});
  ASSERT_EQ(end.wait(transferBound), 0);
  ASSERT_TRUE(pty.waitUntil([&] { return logHas(dir, "Returning From Transfer With Errorlevel: 0"); }, 30000ms))
      << dir.readText("Dorvane.Log");
  ASSERT_EQ(sizeOf(receiver.file("AWKWARD.BIN")), sent.size());
  EXPECT_TRUE(receiver.readText("AWKWARD.BIN") == sent) << "the received file differs";
  ASSERT_TRUE(pty.waitUntil([&] { return pty.altScreen() && pty.rowText(25).find("COM1") != std::string::npos; }))
      << pty.screenText();
  leaveDorvterm(pty);

  const std::vector<std::string> log = logTexts(dir.readText("Dorvane.Log"));
  const std::string executing = std::string("Executing Zmodem ") + (c.upload ? "Upload" : "DownLoad");
  const std::string parameters = *c.parameters ? std::string("Parameters: ") + c.parameters : "No Parameters";
  auto at = std::find(log.begin(), log.end(), executing);
  ASSERT_NE(at, log.end()) << dir.readText("Dorvane.Log");
  ASSERT_LT(at + 2, log.end());
  EXPECT_EQ(*(at + 1), parameters);
  EXPECT_EQ(*(at + 2), "Returning From Transfer With Errorlevel: 0");
}

INSTANTIATE_TEST_SUITE_P(
    Menus, TransferMenuE2e,
    ::testing::Values(MenuTransfer{"Upload", "\x1b[5~", "UpLoad Using Protocol:", "AWKWARD.BIN", true},
                      MenuTransfer{"Download", "\x1b[6~", "DownLoad Using Protocol:", "", false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace dorv::test
