// The demo as a user runs it, twice: tools/demo-run.sh with the programs built, in a
// pseudo-terminal, against its own board. The first screen fits 80 columns, waits for a
// key and says how to start over; an entry added with Alt-D and a line added to
// dorvterm.ports are still there the second time; --fresh starts over.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "dorvterm_exit.h"
#include "dorvterm_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;
namespace keys = terminalKeys;

struct DemoE2eTest : ::testing::Test {
  TempDir dir;

  PtyOptions options() const {
    PtyOptions o;
    o.environment["DORV_DEMO_DIR"] = dir.path();
    o.environment["DORV_BIN_DIR"] = std::filesystem::path(DORVTERM).parent_path().string();
    o.timeout = 30000ms;
    return o;
  }
  std::vector<std::string> demo(std::vector<std::string> arguments = {}) const {
    arguments.insert(arguments.begin(), {"/bin/bash", std::string(SOURCE_DIR) + "/tools/demo-run.sh"});
    return arguments;
  }
  // Waits for the first screen, checks it and starts the terminal with a key.
  static void throughTheFirstScreen(PtySession& pty) {
    ASSERT_TRUE(pty.waitForText("Press a key to start DorvTerm.")) << pty.screenText();
    EXPECT_TRUE(pty.waitForText("To start over with the demo's own settings: bash tools/demo.sh --fresh", 100ms))
        << pty.screenText();
    // Nothing wrapped: every line of the transcript so far fits 80 columns.
    std::istringstream lines(pty.transcript());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t glyphs = 0;
      for (unsigned char c : line) glyphs += (c & 0xC0) != 0x80;
      EXPECT_LE(glyphs, 80u) << line;
    }
    EXPECT_EQ(pty.screenText().find("Alt-Z - Help"), std::string::npos) << "shown until a key";
    pty.send(" ");
    ASSERT_NO_FATAL_FAILURE(waitForStatusLine(pty));
  }
  static void openDirectory(PtySession& pty) {
    pty.send(keys::alt('d'));
    ASSERT_TRUE(pty.waitForText("[ DIALING DIRECTORY ]")) << pty.screenText();
    ASSERT_TRUE(pty.waitForText("DorvTerm Demo Board")) << pty.screenText();
  }
  static void leave(PtySession& pty) {
    exitDorvterm(pty);
  }
};

TEST_F(DemoE2eTest, TheSecondRunKeepsWhatTheUserChangedAndFreshStartsOver) {
  {
    PtySession pty(demo(), options());
    throughTheFirstScreen(pty);
    openDirectory(pty);
    pty.send(keys::end);
    pty.send("e");
    ASSERT_TRUE(pty.waitForText("[ EDIT ]")) << pty.screenText();
    pty.send("My Own Board\r555-7777\r\r\r\r\r");
    for (const char* title : {"[BAUD]", "[PARITY]", "[DATABITS]", "[STOPBITS]", "[AUTOBAUD]"}) {
      ASSERT_TRUE(pty.waitForText(title)) << pty.screenText();
      pty.send(keys::enter);
    }
    ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("[ EDIT ]") == std::string::npos; }));
    ASSERT_TRUE(pty.waitForText("My Own Board")) << pty.screenText();
    pty.send(keys::esc);
    ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("DIALING DIRECTORY") == std::string::npos; }));
    leave(pty);
  }
  const std::string ports = dir.readText("dorvterm.ports");
  ASSERT_NE(ports.find("DIAL 555-1234 = 127.0.0.1:"), std::string::npos) << ports;
  dir.write("dorvterm.ports", ports + "# my own line\n");

  {
    PtySession pty(demo(), options());
    throughTheFirstScreen(pty);
    openDirectory(pty);
    EXPECT_TRUE(pty.waitForText("My Own Board")) << pty.screenText();
    pty.send(keys::esc);
    ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("DIALING DIRECTORY") == std::string::npos; }));
    // The board still answers at the number its phonebook line names.
    pty.send("ATDT555-1234\r");
    ASSERT_TRUE(pty.waitForText("Name:")) << pty.screenText();
    pty.send(keys::alt('h'));
    ASSERT_TRUE(pty.waitForText("Hang Up - Are You Sure:")) << pty.screenText();
    pty.send(keys::enter);
    ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("Offline") != std::string::npos; }))
        << pty.screenText();
    leave(pty);
  }
  EXPECT_NE(dir.readText("dorvterm.ports").find("# my own line\n"), std::string::npos);

  PtySession pty(demo({"--fresh"}), options());
  throughTheFirstScreen(pty);
  openDirectory(pty);
  EXPECT_EQ(pty.screenText().find("My Own Board"), std::string::npos) << pty.screenText();
  pty.send(keys::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("DIALING DIRECTORY") == std::string::npos; }));
  leave(pty);
  EXPECT_EQ(dir.readText("dorvterm.ports").find("# my own line"), std::string::npos);
}

}  // namespace
}  // namespace dorv::test
