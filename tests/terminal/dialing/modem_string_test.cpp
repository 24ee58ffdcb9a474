/*
 * Checks the modem string notation in three stages: expansion into steps of bytes and pauses,
 * sending those steps with real waits on a virtual clock, and handing bytes to a driver in flushed
 * stretches. Expansion is compared as readable text, sending through a line that stamps each byte,
 * and flushing through a small driver that records its writes. Local echo is tested on an
 * in-memory screen along the way.
 */
#include "terminal/common/modem_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timed_line.h"

namespace dorv {
namespace {

// "P" in the expected column stands for one pause.
std::string describe(const std::vector<ModemStep>& steps) {
  std::string out;
  for (const auto& s : steps) {
    // The pause test comes first, so the byte of a pause step is not looked at. A literal '<' is
    // written as its number, "<60>", so that it cannot be mistaken for the start of a pause or
    // control code in the expected text.
    if (s.pause)
      out += "<P>";
    else if (s.byte < 32 || s.byte == '<')
      out += "<" + std::to_string(s.byte) + ">";
    else
      out.push_back(static_cast<char>(s.byte));
  }
  return out;
}

struct ExpandCase {
  const char* typed;
  const char* sent;
};

// A caret and a letter of either case become the letter's place in the alphabet, so "^M" is 13 and
// "^z" is 26. A caret before anything else stays as typed, except that a second caret is swallowed
// into one.
TEST(ModemString, NotationTable) {
  const ExpandCase cases[] = {
      {"ATZ^M", "ATZ<13>"},
      {"^m", "<13>"},
      {"^a^z^A^Z", "<1><26><1><26>"},
      {"^^", "^"},
      {"^^M", "^M"},  // the pair is one caret; the M is a plain M
      {"AT^", "AT^"},
      {"^", "^"},
      {"^1", "^1"},
      {"^[", "^["},  // no ESC through the notation
      {"^@", "^@"},
      {"^\\", "^\\"},
      {"^~", "^<P>"},  // the caret stands alone, the tilde is still a pause
      {"~", "<P>"},
      {"~~~+++~~~ATH0^M", "<P><P><P>+++<P><P><P>ATH0<13>"},
      {"", ""},
      {"\xb0^M", "\xb0<13>"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(expandModemString(c.typed)), c.sent) << "typed: " << c.typed;
}

// Counts forced refreshes only, so an unforced one does not disturb the tally of pauses.
struct CountedRefreshes final : DisplayRefresh {
  int forced = 0;
  void refreshDisplay(bool force) override { forced += force ? 1 : 0; }
};

struct ModemStringSenderTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  VirtualClock clock;
  TimedLine line{clock};
  // Declared before the sender, which is handed this flag; a test that sets it later still gets
  // echo.
  bool localEcho = false;
  CountedRefreshes display;
  ModemStringSender sender{line, clock, console, localEcho, display};
};

TEST_F(ModemStringSenderTest, TheHangUpStringPausesOnTheClock) {
  sender.sendModemString("~~~+++~~~ATH0^M");
  EXPECT_EQ(line.bytes, "+++ATH0\r");
  EXPECT_EQ(line.sentAt, (std::vector<int64_t>{1650, 1650, 1650, 3300, 3300, 3300, 3300, 3300}));
  // No wait follows the last byte: the six pauses of 550 ms account for the whole 3300.
  EXPECT_EQ(clock.nowMillis(), 3300);
  EXPECT_EQ(display.forced, 6);  // every pause lets the display catch up
}

TEST_F(ModemStringSenderTest, NoDelayIsAddedBetweenBytes) {
  sender.sendModemString("ATZ^M");
  EXPECT_EQ(line.bytes, "ATZ\r");
  EXPECT_EQ(clock.nowMillis(), 0);
}

TEST_F(ModemStringSenderTest, AnEmptyStringSendsNothingAndReturnsAtOnce) {
  sender.sendModemString("");
  EXPECT_TRUE(line.bytes.empty());
  EXPECT_EQ(clock.nowMillis(), 0);
}

TEST_F(ModemStringSenderTest, LocalEchoShowsTheBytesAtTheCursor) {
  console.window(1, 1, 80, 24);
  console.gotoXY(10, 5);
  localEcho = true;
  sender.sendModemString("AB^M");
  EXPECT_EQ(line.bytes, "AB\r");
  EXPECT_EQ(screen.charAt(10, 5), 'A');
  EXPECT_EQ(screen.charAt(11, 5), 'B');
  // The CR moves the cursor to column 1 but not down, so the row stays 5.
  EXPECT_EQ(console.whereX(), 1);
  EXPECT_EQ(console.whereY(), 5);
}

TEST_F(ModemStringSenderTest, WithoutLocalEchoTheScreenStaysAsItWas) {
  console.gotoXY(10, 5);
  // A full copy taken after the cursor is placed, so a change to the character or attribute of one
  // cell would show.
  const VideoBuffer before = screen.videoBuffer;
  sender.sendModemString("AB^M");
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_EQ(console.whereX(), 10);
}

}  // namespace
}  // namespace dorv

namespace dorv {
namespace {

// Stands in for the serial driver behind DriverByteSink, which needs just these two calls. All
// bytes gather in sent, and flushed marks how many of them have already been handed over.
struct CountingDriver {
  std::string sent;
  std::vector<std::string> writes;  // what each flush handed over
  size_t flushed = 0;
  void sendByte(uint8_t byte) { sent.push_back(static_cast<char>(byte)); }
  void flushOutput() {
    // A flush with nothing new adds no entry. For "+++~~ATH0^M" the first flush moves the mark
    // from 0 to 3, a second at 3 is ignored, and the last one records the five bytes from 3 on.
    if (flushed == sent.size()) return;
    writes.push_back(sent.substr(flushed));
    flushed = sent.size();
  }
};

// Walks through the four combinations of flag and mode: text is shown only when local echo is on
// and the send does not ask for none. The bytes reach the driver in each case, so hiding "PW" on
// the screen does not hold it back from the modem.
TEST(ModemStringSender, EchoesAsLocalEchoIsSetUnlessTheSendSaysNone) {
  struct Case {
    bool localEcho;
    ModemEcho echo;
    bool shown;
  };
  for (const Case& c : {Case{false, ModemEcho::asLocalEcho, false}, Case{true, ModemEcho::asLocalEcho, true},
                        Case{true, ModemEcho::none, false}, Case{false, ModemEcho::none, false}}) {
    CountingDriver driver;
    DriverByteSink<CountingDriver> line(driver);
    Screen screen;
    Console console(screen);
    // Puts the text at the top left, where the check below looks for 'P' and 'W' in columns 1 and
    // 2.
    console.window(1, 1, screenColumns, 24);
    VirtualClock clock;
    ModemStringSender(line, clock, console, c.localEcho).sendModemString("PW^M", c.echo);
    EXPECT_EQ(driver.sent, "PW\r");
    EXPECT_EQ(screen.charAt(1, 1) == 'P' && screen.charAt(2, 1) == 'W', c.shown)
        << "local echo " << c.localEcho << ", none " << (c.echo == ModemEcho::none);
  }
}

TEST(DriverByteSink, EveryByteReachesTheDriversSendByte) {
  CountingDriver driver;
  DriverByteSink<CountingDriver> line(driver);
  Screen screen;
  Console console(screen);
  VirtualClock clock;
  const bool echo = false;
  ModemStringSender(line, clock, console, echo).sendModemString("AT^M");
  EXPECT_EQ(driver.sent, "AT\r");
}

TEST(DriverByteSink, TheTextBeforeEachPauseGoesOutInOneWriteBeforeThePause) {
  CountingDriver driver;
  DriverByteSink<CountingDriver> line(driver);
  Screen screen;
  Console console(screen);
  VirtualClock clock;
  // What had gone out when each pause began (the sender shows the screen before it).
  struct PauseWatch final : DisplayRefresh {
    explicit PauseWatch(CountingDriver& d) : driver(d) {}
    // Stores the number of writes so far, not their text. Had the flush come after the refresh,
    // the first entry would be 0 instead of 1.
    void refreshDisplay(bool) override { flushedAt.push_back(static_cast<int64_t>(driver.writes.size())); }
    CountingDriver& driver;
    std::vector<int64_t> flushedAt;
  } watch(driver);
  const bool echo = false;
  ModemStringSender(line, clock, console, echo, watch).sendModemString("+++~~ATH0^M");
  const std::vector<int64_t>& flushedAt = watch.flushedAt;
  EXPECT_EQ(driver.writes, (std::vector<std::string>{"+++", "ATH0\r"}));
  EXPECT_EQ(flushedAt, (std::vector<int64_t>{1, 1}));  // "+++" was out before both pauses
}

}  // namespace
}  // namespace dorv
