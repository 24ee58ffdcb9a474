// What the terminal sends reaches the board in whole writes: dorvterm in a
// pseudo-terminal calls a test server on loopback through the built-in modem, the keys
// are typed through the pseudo-terminal, and the server logs every segment it reads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "shared/config/config_file.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "telnet_test_server.h"

namespace dorv::test {
namespace {

struct KeyPress {
  const char* name;
  std::string typed;  // as the user's terminal sends the key
  std::string sent;   // as the board must see it, in one segment
};

// Every key of the key table that sends a sequence; F9, F10, Ctrl-Home and Ctrl-End are
// commands, so they are left out.
const std::vector<KeyPress> sequenceKeys = {
    {"Home", "\x1b[H", "\x1b[H"},          {"End", "\x1b[F", "\x1b[K"},
    {"Up", "\x1b[A", "\x1b[A"},            {"Left", "\x1b[D", "\x1b[D"},
    {"Right", "\x1b[C", "\x1b[C"},         {"Down", "\x1b[B", "\x1b[B"},
    {"Ctrl-PgDn", "\x1b[6;5~", "\x1b[H\x1b[2J"}, {"Ctrl-PgUp", "\x1b[5;5~", "\x1b[M"},
    {"Del", "\x1b[3~", "\x7f"},            {"Ins", "\x1b[2~", "\x16"},
    {"F1", "\x1bOP", "\x1bOP"},            {"F2", "\x1bOQ", "\x1bOQ"},
    {"F3", "\x1bOR", "\x1bOw"},            {"F4", "\x1bOS", "\x1bOx"},
    {"F5", "\x1b[15~", "\x1bOt"},          {"F6", "\x1b[17~", "\x1bOu"},
    {"F7", "\x1b[18~", "\x1bOq"},          {"F8", "\x1b[19~", "\x1bOr"},
    {"Shift-F1", "\x1b[1;2P", "\x1bOR"},   {"Shift-F2", "\x1b[1;2Q", "\x1bOS"},
    {"Shift-F3", "\x1b[1;2R", "\x1bOy"},   {"Shift-F4", "\x1b[1;2S", "\x1bOm"},
    {"Shift-F5", "\x1b[15;2~", "\x1bOv"},  {"Shift-F6", "\x1b[17;2~", "\x1bOl"},
    {"Shift-F7", "\x1b[18;2~", "\x1bOs"},  {"Shift-F8", "\x1b[19;2~", "\x1bOM"},
    {"Shift-F9", "\x1b[20;2~", "\x1bOn"},  {"Shift-F10", "\x1b[21;2~", "\x1bOM"},
};

std::string printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1b' ? std::string("ESC") : std::string(1, c);
  return out;
}

struct LineSegmentsE2e : ::testing::Test {
  TelnetTestServer server;
  TempDir directory;

  void SetUp() override {
    ConfigRecord record = ConfigRecord::defaults();
    ASSERT_EQ(writeConfigFile(record, directory.path()), 0);
  }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = directory.path();
    o.timeout = milliseconds(15000);
    return o;
  }
  // Once the modem has answered the init string, a call to the test's server.
  void callServer(PtySession& pty) {
    ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
    pty.send("ATDT" + server.address() + "\r");
    ASSERT_TRUE(server.waitForCaller());
  }
};

TEST_F(LineSegmentsE2e, EveryKeySequenceAndCursorReportArrivesInOneSegment) {
  // The board probes at once and shows its first screen only when the report comes;
  // a report in pieces would leave it waiting for the rest.
  server.setGreeting("Hello|\x1b[6n");
  PtySession pty({DORVTERM}, options());
  ASSERT_NO_FATAL_FAILURE(callServer(pty));
  auto reportInOneSegment = [&] {
    for (const std::string& segment : server.segments())
      if (std::regex_match(segment, std::regex("\x1b\\[[0-9]+;[0-9]+R"))) return true;
    return false;
  };
  EXPECT_TRUE(pty.waitUntil(reportInOneSegment)) << printable(server.received());
  server.send("\x1b[2J\x1b[HFirst screen\x1b[6n");
  ASSERT_TRUE(pty.waitForText("First screen")) << pty.screenText();
  ASSERT_TRUE(server.waitForReceived("\x1b[1;13R")) << printable(server.received());
  const std::vector<std::string> afterFirstScreen = server.segments();
  EXPECT_EQ(printable(afterFirstScreen.back()), printable("\x1b[1;13R"));

  // Sequences go out only on line: the status line says so once the carrier is seen.
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find(" Online ") != std::string::npos; })) << pty.rowText(25);
  server.clearReceived();
  std::vector<std::string> expected;
  std::string all;
  for (int press = 0; press < 100; ++press) {
    const KeyPress& key = sequenceKeys[static_cast<std::size_t>(press) % sequenceKeys.size()];
    pty.send(key.typed);
    all += key.sent;
    expected.push_back(key.sent);
    ASSERT_TRUE(server.waitForReceived(all)) << key.name << ": " << printable(server.received());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a pause between presses
  }
  const std::vector<std::string> segments = server.segments();
  ASSERT_EQ(segments.size(), expected.size()) << "some key came in pieces";
  for (std::size_t i = 0; i < segments.size(); ++i)
    EXPECT_EQ(printable(segments[i]), printable(expected[i])) << "press " << i;

  // In doorway mode PgUp and PgDn send their scan codes.
  pty.send("\x1b=");  // Alt-=
  ASSERT_TRUE(pty.waitForText("Doorway is now")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("Doorway is now") == std::string::npos; }));
  server.clearReceived();
  pty.send("\x1b[5~");
  ASSERT_TRUE(server.waitForReceived("I"));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  pty.send("\x1b[6~");
  ASSERT_TRUE(server.waitForReceived("IQ"));
  EXPECT_EQ(server.segments(), (std::vector<std::string>{"I", "Q"}));
}

// The answers to the device attributes and status probes, one segment each.
TEST_F(LineSegmentsE2e, ProbeAnswersArriveInOneSegmentEach) {
  server.setGreeting("Hello");
  PtySession pty({DORVTERM}, options());
  ASSERT_NO_FATAL_FAILURE(callServer(pty));
  ASSERT_TRUE(pty.waitForText("Hello")) << pty.screenText();
  server.clearReceived();
  server.send("\x1b[c");
  ASSERT_TRUE(server.waitForReceived("\x1b[?1;0c")) << printable(server.received());
  server.send("\x1b[5n");
  ASSERT_TRUE(server.waitForReceived("\x1b[?1;0c\x1b[0n")) << printable(server.received());
  EXPECT_EQ(server.segments(), (std::vector<std::string>{"\x1b[?1;0c", "\x1b[0n"}));
}

}  // namespace
}  // namespace dorv::test
