// The transfer window in the real dorvterm, with Debian's rz, against the demo board
// over the built-in modem: the board's ZMODEM start with no file behind it is ended by
// Esc or, untouched, by ten seconds without a byte, and the board hears the protocol's
// cancel; Esc during a real download keeps what arrived; a board that hangs up ends an
// rz download (a test board of its own) and an ASCII upload, and the call's end is
// shown as on any hang-up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo_board_call.h"
#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "log_texts.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "telnet_test_server.h"
#include "terminal/transfer/transfer_window.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;

// Esc ends a transfer within two seconds; the unit tests pin that on the terminal's own
// clock, so an instrumented build, many times slower, is given more.
#ifdef DORV_SANITIZED_BUILD
constexpr auto escEndsTransferWithin = 8s;
#else
constexpr auto escEndsTransferWithin = 2s;
#endif

// The cancel the terminal sends: ten CAN, then ten backspaces.
const std::string cancel = std::string(10, '\x18') + std::string(10, '\b');

class TransferWindowE2e : public ::testing::Test {
 protected:
  // A call to the demo board, started with boardOptions, on a line of 9600 bit/s.
  void call(std::vector<std::string> boardOptions, const std::string& portsExtra = {}) {
    ConfigRecord config = zmodemConfig();
    config.baudRate = 9600;
    ASSERT_EQ(writeConfigFile(config, dir.path()), 0);
    boardOptions.insert(boardOptions.end(), {"--record-input", board.file("heard")});
    demo.emplace(boardOptions);
    startTerminal("127.0.0.1:" + std::to_string(demo->port()), portsExtra);
    ASSERT_NO_FATAL_FAILURE(dialDemoBoard(*pty));
  }
  // Rz as the ZMODEM download's program, started by the sender's start string.
  static ConfigRecord zmodemConfig() {
    ConfigRecord config = ConfigRecord::defaults();
    config.protocols[3] = {"Zmodem", "rz", "", "", "**^XB00"};
    config.soundsOn = false;
    config.logOn = true;
    return config;
  }
  // The terminal, whose 555-1234 is the board at address.
  void startTerminal(const std::string& address, const std::string& portsExtra = {}) {
    dir.write("dorvterm.ports", "COM1 = modem\nDIAL 555-1234 = " + address + "\n" + portsExtra);
    PtyOptions options;
    options.workingDirectory = dir.path();
    options.timeout = 10000ms;
    pty.emplace(std::vector<std::string>{DORVTERM}, options);
  }
  std::vector<std::string> log() const { return logTexts(dir.readText("Dorvane.Log")); }
  bool logHas(const std::string& text) const {
    const std::vector<std::string> lines = log();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  bool boardHeardCancel() const { return board.readText("heard").find(cancel) != std::string::npos; }
  // The call goes on: the board answers a key.
  void expectCallGoesOn() {
    ASSERT_TRUE(pty->waitUntil([&] { return pty->screenText().find("[ TRANSFER ]") == std::string::npos; }))
        << pty->screenText();
    pty->send("i");
    EXPECT_TRUE(pty->waitForText("Terminal type")) << pty->screenText();
    EXPECT_NE(pty->rowText(25).find(" Online "), std::string::npos) << pty->screenText();
  }

  TempDir dir, board;
  std::optional<DemoBoardProcess> demo;
  std::optional<PtySession> pty;
};

TEST_F(TransferWindowE2e, EscEndsAZmodemStartWithNoFileAndTheBoardHearsTheCancel) {
  call({});
  pty->send("z");
  // rz runs in the terminal's own window, which shows what it says.
  ASSERT_TRUE(pty->waitForText("[ TRANSFER ]")) << pty->screenText();
  EXPECT_TRUE(pty->waitForText("Program : rz")) << pty->screenText();
  EXPECT_TRUE(pty->waitForText("rz waiting to receive.")) << pty->screenText();
  EXPECT_TRUE(pty->altScreen());
  ASSERT_FALSE(boardHeardCancel());

  pty->send("\x1b");
  const auto escAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(pty->waitUntil([&] { return boardHeardCancel(); })) << pty->screenText();
  const auto took = std::chrono::steady_clock::now() - escAt;
  EXPECT_LT(took, escEndsTransferWithin) << "from Esc to the cancel at the board";
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Returning From Transfer With Errorlevel: 143"); }))
      << dir.readText("Dorvane.Log");
  const std::vector<std::string> lines = log();
  const auto aborted = std::find(lines.begin(), lines.end(), "Aborted");
  ASSERT_NE(aborted, lines.end()) << dir.readText("Dorvane.Log");
  EXPECT_EQ(*(aborted - 1), "Automatic Download - Zmodem Protocol");
  EXPECT_EQ(*(aborted + 1), "Returning From Transfer With Errorlevel: 143");
  expectCallGoesOn();
  leaveDorvterm(*pty);
}

TEST_F(TransferWindowE2e, EscDuringADownloadKeepsWhatArrived) {
  std::string bytes(1u << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  board.write("BIG.BIN", bytes);
  // The modem delivers at the line's speed, so the download is still under way.
  call({"--files", board.path()}, "PACE = on\n");
  pty->send("d");
  ASSERT_TRUE(pty->waitForText("File    : BIG.BIN", 20s)) << pty->screenText();
  ASSERT_TRUE(pty->waitForText("Bytes received:", 20s)) << pty->screenText();
  pty->send("\x1b");
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Aborted"); })) << pty->screenText();
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Returning From Transfer With Errorlevel: 143"); }))
      << dir.readText("Dorvane.Log");
  ASSERT_TRUE(dir.exists("BIG.BIN"));
  const std::string kept = dir.readText("BIG.BIN");
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), bytes.size());
  EXPECT_TRUE(kept == bytes.substr(0, kept.size())) << "what arrived is on disk as it was sent";
  leaveDorvterm(*pty);
}

TEST_F(TransferWindowE2e, AReceiveThatHearsNothingForTenSecondsEndsByItself) {
  call({});
  pty->send("z");
  ASSERT_TRUE(pty->waitForText("rz waiting to receive.")) << pty->screenText();
  // rz itself would wait far longer; the window gives up after ten silent seconds.
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Aborted"); }, 40s)) << pty->screenText();
  ASSERT_TRUE(pty->waitUntil([&] { return boardHeardCancel(); })) << pty->screenText();
  EXPECT_TRUE(pty->waitUntil([&] { return logHas("Returning From Transfer With Errorlevel: 143"); }))
      << dir.readText("Dorvane.Log");
  expectCallGoesOn();
  leaveDorvterm(*pty);
}

TEST_F(TransferWindowE2e, TheBoardHangingUpEndsAnRzDownloadAtOnce) {
  // A board of the test's own: it starts a download and then hangs up while rz waits.
  TelnetTestServer far;
  ASSERT_EQ(writeConfigFile(zmodemConfig(), dir.path()), 0);
  startTerminal(far.address());
  ASSERT_TRUE(pty->waitForText("Offline 00:00")) << pty->screenText();
  pty->send("ATDT555-1234\r");
  ASSERT_TRUE(far.waitForCaller());
  // Automatic downloads start while the terminal knows the call is up.
  ASSERT_TRUE(pty->waitUntil([&] { return pty->rowText(25).find(" Online ") != std::string::npos; }))
      << pty->screenText();
  // The board's last bytes: ten seconds of silence cannot end the transfer before
  // ten seconds from now.
  const auto lastSent = std::chrono::steady_clock::now();
  far.send("**\x18" "B00000000000000\r\x8a\x11");
  ASSERT_TRUE(pty->waitForText("rz waiting to receive.")) << pty->screenText();
  ASSERT_TRUE(far.waitForReceived("**\x18" "B01"));  // rz has answered

  far.hangUp();
  // The carrier's loss ends rz at once, not the silence after it.
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Aborted"); }, 30s)) << pty->screenText();
  EXPECT_LT(std::chrono::steady_clock::now() - lastSent, std::chrono::milliseconds(TransferWindow::silenceMillis))
      << "the silence ended it, not the carrier's loss";
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Modem Offline"); })) << dir.readText("Dorvane.Log");
  EXPECT_TRUE(pty->waitUntil([&] { return pty->rowText(25).find("Offline") != std::string::npos; }))
      << pty->screenText();
  EXPECT_TRUE(pty->waitUntil([&] { return pty->screenText().find("[ TRANSFER ]") == std::string::npos; }))
      << pty->screenText();
  const std::vector<std::string> lines = log();
  const auto aborted = std::find(lines.begin(), lines.end(), "Aborted");
  ASSERT_LT(aborted + 1, lines.end());
  EXPECT_EQ(*(aborted + 1), "Returning From Transfer With Errorlevel: 143");
  leaveDorvterm(*pty);
}

TEST_F(TransferWindowE2e, TheBoardHangingUpEndsAnAsciiUploadAndNothingReachesTheModem) {
  // Keys the board ignores, then G (goodbye: the board hangs up), then lines that
  // would be modem commands once the call is gone.
  std::string text;
  for (int i = 0; i < 200; ++i) text += "0123456789\r";
  text += "G";
  for (int i = 0; i < 200000; ++i) text += "ATDT1\r";
  dir.write("UP.TXT", text);
  call({});
  pty->send("\x1b[5~");  // PgUp
  ASSERT_TRUE(pty->waitForText("UpLoad Using Protocol:")) << pty->screenText();
  pty->send("a");
  ASSERT_TRUE(pty->waitForText("Enter Parameters - FileNames:")) << pty->screenText();
  pty->send("UP.TXT\r");
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Aborted"); }, 20s))
      << pty->screenText() << dir.readText("Dorvane.Log");
  ASSERT_TRUE(pty->waitUntil([&] { return logHas("Modem Offline"); })) << dir.readText("Dorvane.Log");
  EXPECT_TRUE(pty->waitUntil([&] { return pty->rowText(25).find("Offline") != std::string::npos; }))
      << pty->screenText();
  EXPECT_TRUE(pty->waitUntil([&] { return pty->rowText(25).find("Ascii Upload") == std::string::npos; }))
      << pty->screenText();
  // Nothing of the rest went to the modem's command mode, which would echo and dial it.
  pty->send("AT\r");
  ASSERT_TRUE(pty->waitForText("OK")) << pty->screenText();
  EXPECT_EQ(pty->screenText().find("ATDT1"), std::string::npos) << pty->screenText();
  leaveDorvterm(*pty);
}

}  // namespace
}  // namespace dorv::test
