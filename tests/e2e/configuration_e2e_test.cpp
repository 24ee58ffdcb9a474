// The two commands that change the configuration while the terminal runs, end to end:
// Alt-G runs the real dorvcfg found beside the running dorvterm, whose Save is in force
// at once; Alt-P changes the line of a call to the demo board without writing the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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

// A directory of programs as an installation has them: dorvterm, and dorvcfg beside it
// or not. PATH holds the system's directories only, so nothing else is found.
struct ConfigurationE2e : ::testing::Test {
  // Kept apart from the working directory, so dorvcfg can be found only by looking beside the
  // running program.
  TempDir programs;
  TempDir dir;
  std::unique_ptr<PtySession> pty;

  void install(bool withConfigurationProgram) {
    fs::copy_file(DORVTERM, programs.file("dorvterm"));
    if (withConfigurationProgram) fs::copy_file(DORVCFG, programs.file("dorvcfg"));
  }
  // Expects install to have run, since it starts the copied dorvterm. The configuration is written
  // first so that the terminal comes up with the defaults, and the wait for "Offline" means keys
  // can be sent on return.
  void start() {
    ConfigRecord record = ConfigRecord::defaults();
    ASSERT_EQ(writeConfigFile(record, dir.path()), 0);
    PtyOptions options;
    options.workingDirectory = dir.path();
    options.timeout = milliseconds(15000);
    options.environment["PATH"] = "/usr/bin:/bin";
    pty = std::make_unique<PtySession>(std::vector<std::string>{programs.file("dorvterm")}, options);
    ASSERT_TRUE(pty->waitForText("Offline")) << pty->screenText();
  }
  // The text must not be on the screen already, or the wait ends before the key has had any
  // effect.
  bool keyShows(std::string_view keys, std::string_view text) {
    pty->send(keys);
    return pty->waitForText(text);
  }
  bool keyHides(std::string_view keys, std::string_view text) {
    pty->send(keys);
    return pty->waitUntil([&] { return pty->screenText().find(text) == std::string::npos; });
  }
  // The status line's port, speed and framing field.
  bool statusShows(std::string_view settings) const {
    // The bar before and the blank after make this match the whole field and not a part of a
    // longer one.
    return pty->rowText(25).find("\u2502 " + std::string(settings) + " ") != std::string::npos;
  }
  void quit() { exitDorvterm(*pty); }
  std::string log() const { return dir.readText("Dorvane.Log"); }
};

TEST_F(ConfigurationE2e, AltGRunsDorvcfgAndItsNewSpeedIsOnTheStatusLineAtOnce) {
  install(true);
  start();
  EXPECT_TRUE(statusShows("COM1 1200 N81")) << pty->rowText(25);
  ASSERT_TRUE(keyShows(k::alt('g'), "[ Press Any Key ]")) << pty->screenText();
  // Any key hands over from the terminal's notice to the configuration program's menu.
  ASSERT_TRUE(keyShows("x", "[ C O N F I G U R A T I O N   M E N U ]")) << pty->screenText();
  ASSERT_TRUE(keyShows("M", "[ MODEM ]"));
  ASSERT_TRUE(keyShows("B", "[ MODEM SET UP ]")) << pty->screenText();
  pty->send(std::string(k::down) + std::string(k::right));  // the speed: 1200 to 2400
  // Each Esc closes one window, so the test waits for it to go before sending the next key.
  ASSERT_TRUE(keyHides(k::esc, "[ MODEM SET UP ]"));
  ASSERT_TRUE(keyHides(k::esc, "[ MODEM ]"));
  ASSERT_TRUE(keyShows("Q", "[ QUIT CONFIGURATION ]"));
  pty->send("S");

  // The new speed on the status line shows both that the terminal is back and that it has taken
  // over the saved settings.
  ASSERT_TRUE(pty->waitUntil([&] { return statusShows("COM1 2400 N81"); })) << pty->screenText();
  EXPECT_TRUE(pty->altScreen());
  EXPECT_TRUE(pty->waitForText("Alt-Z - Help"));
  EXPECT_EQ(pty->screenText().find("C O N F I G U R A T I O N"), std::string::npos) << pty->screenText();
  // Reads the file itself, to show that Save wrote the speed and didn't just change the running
  // terminal.
  const ConfigReadResult saved = readConfigFile(dir.path());
  ASSERT_EQ(saved.status, ConfigReadStatus::ok);
  EXPECT_EQ(saved.record.baudRate, 2400);
  quit();
  const std::string text = log();
  const auto running = text.find("  Running Configuration Setup\n");
  ASSERT_NE(running, std::string::npos) << text;
  // The search starts at the first entry, so the return has to be logged after the start.
  EXPECT_NE(text.find("  Returning From Configuration Setup\n", running), std::string::npos) << text;
}

TEST_F(ConfigurationE2e, AltGWithoutDorvcfgShowsFileNotFound) {
  install(false);
  start();
  ASSERT_TRUE(keyShows(k::alt('g'), "[ E R R O R ]")) << pty->screenText();
  EXPECT_TRUE(pty->waitForText("File Not Found")) << pty->screenText();
  EXPECT_TRUE(pty->waitForText("<Esc> To Continue"));
  ASSERT_TRUE(keyHides(k::esc, "File Not Found")) << pty->screenText();
  EXPECT_TRUE(statusShows("COM1 1200 N81")) << pty->rowText(25);
  quit();
  // The return is logged even though no program could be run.
  EXPECT_NE(log().find("  Returning From Configuration Setup\n"), std::string::npos) << log();
}

TEST_F(ConfigurationE2e, AltPChangesTheLineOfACallWithoutWritingTheFile) {
  // The name given here comes back in the greeting, which proves that this board answered.
  DemoBoardProcess board(std::vector<std::string>{"--name", "Modem Test Board"});
  install(false);
  start();
  // Taken before the change, so that the file can be compared byte for byte afterwards.
  const std::string file = dir.readText("dorvterm.cfg");
  pty->send("ATDT127.0.0.1:" + std::to_string(board.port()) + "\r");
  ASSERT_TRUE(pty->waitForText("Welcome to Modem Test Board")) << pty->screenText();
  ASSERT_TRUE(pty->waitForText(" Online ")) << pty->rowText(25);

  ASSERT_TRUE(keyShows(k::alt('p'), "[ CONFIGURE MODEM ]")) << pty->screenText();
  EXPECT_TRUE(pty->waitForText("<Esc> - Finish"));
  // Down reaches the speed and Right raises it from 1200 to 2400, as in the configuration program.
  pty->send(std::string(k::down) + std::string(k::right));
  ASSERT_TRUE(keyHides(k::esc, "[ CONFIGURE MODEM ]")) << pty->screenText();
  ASSERT_TRUE(pty->waitUntil([&] { return statusShows("COM1 2400 N81"); })) << pty->rowText(25);
  EXPECT_NE(pty->rowText(25).find(" Online "), std::string::npos) << "the call stays up";
  EXPECT_EQ(dir.readText("dorvterm.cfg"), file) << "the file is not written";

  pty->send("M");  // the board still answers
  ASSERT_TRUE(pty->waitForText("Throughput test")) << pty->screenText();
  quit();
  EXPECT_NE(log().find("  Changing Modem Configuration\n"), std::string::npos) << log();
}

}  // namespace
}  // namespace dorv::test
