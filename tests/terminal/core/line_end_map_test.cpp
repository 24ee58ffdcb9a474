// The port's line options in a whole terminal on fake parts: the received line-end maps
// (what the screen, the capture file and the scripts get), what Enter sends, and the
// time stamps before received lines on the screen and in the capture file.
#include "terminal/core/line_end_map.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/scan_codes.h"
#include "terminal/core/terminal_rig.h"

namespace dorv::test {
namespace {

using End = ReceivedLineEnd;

std::string mapped(const LineEndMap& map, std::string_view in) {
  std::string out;
  for (char c : in) map.map(static_cast<uint8_t>(c), [&](uint8_t b) { out += static_cast<char>(b); });
  return out;
}

TEST(LineEndMap, MapsEachLineEndAsSet) {
  struct Case {
    End cr, lf;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {End::asReceived, End::asReceived, "a\rb\nc\r\n", "a\rb\nc\r\n"},
      {End::crLf, End::asReceived, "a\rb\nc\r\n", "a\r\nb\nc\r\n\n"},
      {End::asReceived, End::crLf, "a\rb\nc\r\n", "a\rb\r\nc\r\r\n"},
      {End::ignored, End::asReceived, "a\rb\nc\r\n", "ab\nc\n"},
      {End::asReceived, End::ignored, "a\rb\nc\r\n", "a\rbc\r"},
      {End::crLf, End::ignored, "a\rb\nc\r\n", "a\r\nbc\r\n"},
      {End::ignored, End::crLf, "a\rb\nc\r\n", "ab\r\nc\r\n"},
      {End::crLf, End::crLf, "\r\n", "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    LineEndMap map;
    map.setMap(c.cr, c.lf);
    EXPECT_EQ(map.active(), c.cr != End::asReceived || c.lf != End::asReceived);
    EXPECT_EQ(mapped(map, c.in), c.out) << static_cast<int>(c.cr) << "," << static_cast<int>(c.lf);
  }
}

struct PortOptionsTest : ::testing::Test {
  TerminalRig rig;

  void start(const std::string& portsText) {
    rig.ports = parsePortsFile(portsText);
    ASSERT_TRUE(rig.ports.problems.empty()) << rig.ports.problems.front();
    rig.config.captureOn = true;
    std::tm start{};
    start.tm_year = 127, start.tm_mon = 0, start.tm_mday = 2, start.tm_hour = 8, start.tm_min = 24;
    rig.clock.setLocalStart(start);
    ASSERT_TRUE(rig.start().running);
    rig.settle();
    rig.line.takeSent();
  }
  std::string capture() {
    rig.terminal->endProgram();
    return TerminalRig::read("Dorvane.Cap");
  }
  std::string trimmedRow(int r) const {
    std::string text = rig.row(r);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  // Moves the clock on to the next whole second and ms milliseconds; returns the
  // seconds of the local time then (it started at 08:24:00).
  int atMillis(int ms) {
    rig.clock.advance(1000 - rig.clock.nowMillis() % 1000 + ms);
    return static_cast<int>(rig.clock.nowMillis() / 1000);
  }
};

struct ReceivedCase {
  const char* name;
  const char* portsLines;
  const char* received;
  const char* rows;  // rows 1 and 2
  int cursorRow;
  const char* captured;
};

// The screen and the capture file see the mapped bytes; ignored line ends are neither
// shown nor captured.
class ReceivedLineEnds : public PortOptionsTest, public ::testing::WithParamInterface<ReceivedCase> {};

TEST_P(ReceivedLineEnds, ReachTheScreenAndTheCaptureFileMapped) {
  start(GetParam().portsLines);
  rig.line.deliver(GetParam().received);
  rig.settle();
  EXPECT_EQ(trimmedRow(1) + "|" + trimmedRow(2), GetParam().rows);
  EXPECT_EQ(rig.screen.cursorRow, GetParam().cursorRow);
  EXPECT_EQ(capture(), GetParam().captured);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, ReceivedLineEnds,
    ::testing::Values(ReceivedCase{"AsReceived", "", "one\rtwo\r", "two|", 1, "one\rtwo\r"},
                      ReceivedCase{"CrAsCrLf", "COM1 RECEIVED CR = CR LF\n", "one\rtwo\r", "one|two", 3,
                                   "one\r\ntwo\r\n"},
                      ReceivedCase{"LfIgnored", "COM1 RECEIVED LF = IGNORE\nCOM1 RECEIVED CR = CR LF\n",
                                   "a\r\nb\n\nc", "a|bc", 2, "a\r\nbc"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PortOptionsTest, AnotherPortsOptionsDoNotApply) {
  start("COM2 RECEIVED CR = CR LF\nCOM2 ENTER = LF\nCOM2 SCREEN TIMESTAMPS = on\n");
  rig.line.deliver("one\rtwo");
  rig.keys.push(keys::enter);
  rig.settle();
  EXPECT_EQ(trimmedRow(1), "two");
  EXPECT_EQ(rig.line.takeSent(), "\r");
}

// A port opened while the terminal runs (the modem parameters, the configuration
// program) brings its own options by the loop's next carrier poll.
TEST_F(PortOptionsTest, APortOpenedLaterBringsItsOwnOptions) {
  start("COM2 RECEIVED CR = CR LF\n");
  ASSERT_TRUE(rig.terminal->driver().openPort(2, 2400, 0x03));
  rig.clock.advance(1000);
  rig.settle();
  rig.line.deliver("one\rtwo");
  rig.settle();
  EXPECT_EQ(trimmedRow(1), "one");
  EXPECT_EQ(trimmedRow(2), "two");
}

struct EnterCase {
  const char* name;
  const char* portsLine;
  const char* sent;
  const char* rows;  // rows 1 and 2 as local echo leaves them
};

class EnterKey : public PortOptionsTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, SendsWhatThePortSaysAndEchoesIt) {
  start(GetParam().portsLine);
  rig.terminal->call().localEcho = true;
  rig.keys.pushText("x");
  rig.keys.push(keys::enter);
  rig.keys.pushText("y");
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), GetParam().sent);
  EXPECT_EQ(trimmedRow(1) + "|" + trimmedRow(2), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Ports, EnterKey,
                         ::testing::Values(EnterCase{"Cr", "", "x\ry", "y|"},
                                           EnterCase{"Lf", "COM1 ENTER = LF\n", "x\ny", "x| y"},
                                           EnterCase{"CrLf", "COM1 ENTER = CR LF\n", "x\r\ny", "x|y"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PortOptionsTest, CaptureTimeStampsStartEachLine) {
  start("COM1 CAPTURE TIMESTAMPS = on\n");
  const int first = atMillis(7);
  rig.line.deliver("first\r\nsec");
  rig.settle();
  const int second = atMillis(250);
  rig.line.deliver("ond\r\n\r\nlast");
  rig.settle();
  auto stamp = [](int seconds, const char* ms) {
    char text[40];
    std::snprintf(text, sizeof text, "[27-01-02 08:%02d:%02d.%s] ", 24 + seconds / 60, seconds % 60, ms);
    return std::string(text);
  };
  // The screen is as without them.
  EXPECT_EQ(trimmedRow(1), "first");
  EXPECT_EQ(capture(), stamp(first, "007") + "first\r\n" + stamp(first, "007") + "second\r\n" + stamp(second, "250") +
                           "\r\n" + stamp(second, "250") + "last");
}

TEST_F(PortOptionsTest, ScreenTimeStampsGoBeforeEachLineAndNotIntoTheCopies) {
  start("COM1 SCREEN TIMESTAMPS = on\nCOM1 RECEIVED LF = CR LF\n");
  const int at = atMillis(42);
  rig.line.deliver("\x1b[1mhello\nworld\n\n");
  rig.settle();
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "[08:%02d:%02d.042] ", 24 + at / 60, at % 60);
  EXPECT_EQ(trimmedRow(1), std::string(stamp) + "hello");
  EXPECT_EQ(trimmedRow(2), std::string(stamp) + "world");
  EXPECT_EQ(trimmedRow(3), "");  // a line with nothing on it yet has no stamp
  EXPECT_EQ(trimmedRow(4), "");
  EXPECT_EQ(capture(), "hello\r\nworld\r\n\r\n");
}

// Alt-R turns the screen's time stamps on and off on any port, with the toggles' notice
// and log line; a line under way when they come on gets none.
TEST_F(PortOptionsTest, AltRTogglesTheScreenTimeStamps) {
  rig.config.logOn = true;
  start("");
  rig.line.deliver("half");
  rig.settle();
  rig.keys.push(extendedKey(scan::altR));
  rig.settle();
  EXPECT_TRUE(rig.terminal->receiveChain().screenTimeStamps());
  const int at = atMillis(5);
  rig.line.deliver(" line\r\nnext\r\n");
  rig.settle();
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "[08:%02d:%02d.005] ", 24 + at / 60, at % 60);
  EXPECT_EQ(trimmedRow(1), "half line");
  EXPECT_EQ(trimmedRow(2), std::string(stamp) + "next");
  rig.keys.push(extendedKey(scan::altR));
  rig.settle();
  rig.line.deliver("plain\r\n");
  rig.settle();
  EXPECT_FALSE(rig.terminal->receiveChain().screenTimeStamps());
  EXPECT_EQ(trimmedRow(3), "plain");
  const std::string log = TerminalRig::read("Dorvane.Log");
  EXPECT_NE(log.find("Screen Time Stamps Turned On"), std::string::npos) << log;
  EXPECT_NE(log.find("Screen Time Stamps Turned Off"), std::string::npos) << log;
}

}  // namespace
}  // namespace dorv::test
