// The modem string notation through the real serial driver onto a fake line: what the
// modem receives, and when on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/common/modem_string.h"
#include "support/fake_line.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {
namespace {

// Members are built in declaration order, so the line exists before the driver whose factory uses
// it, and the driver before the sink that wraps it.
struct ModemStringLineTest : ::testing::Test {
  VirtualClock clock;
  FakeLine line{clock};
  SerialDriver driver{clock, FakeLine::factory(line)};
  DriverByteSink<SerialDriver> sink{driver};
  Screen screen;
  Console console{screen};
  bool localEcho = false;
  ModemStringSender sender{sink, clock, console, localEcho};
  std::vector<int64_t> sentAt;

  ModemStringLineTest() {
    EXPECT_TRUE(driver.openPort(1, 2400, 0x03));
    // Stamps each byte as it reaches the fake line, beyond the driver, so the times include
    // whatever the driver does before sending.
    line.setOnSend([this](uint8_t) { sentAt.push_back(clock.nowMillis()); });
  }
};

struct LineCase {
  const char* typed;
  std::string received;
};

TEST_F(ModemStringLineTest, WhatTheModemReceives) {
  const LineCase cases[] = {
      {"ATZ^M", "ATZ\r"},
      {"^m", "\r"},
      {"^^", "^"},
      {"ATH^", "ATH^"},
      {"^1", "^1"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Drops what the previous case sent, so that sent() holds the bytes of this case alone.
    line.takeSent();
    const int64_t before = clock.nowMillis();
    sender.sendModemString(c.typed);
    EXPECT_EQ(line.sent(), c.received) << c.typed;
    EXPECT_EQ(clock.nowMillis(), before) << c.typed << ": no delay between bytes";
  }
}

TEST_F(ModemStringLineTest, TheHangUpStringsPausesAreMeasuredOnTheClock) {
  sender.sendModemString("~~~+++~~~ATH0^M");
  EXPECT_EQ(line.sent(), "+++ATH0\r");
  // Six tildes at 550 ms each: three before "+++" give 1650, three more give 3300 for the five
  // bytes that follow.
  EXPECT_EQ(sentAt, (std::vector<int64_t>{1650, 1650, 1650, 3300, 3300, 3300, 3300, 3300}));
}

TEST_F(ModemStringLineTest, EachStretchBetweenPausesIsOneWrite) {
  sender.sendModemString("~~~+++~~~ATH0^M");
  // The first stretch has to be written before the second group of pauses begins; held back until
  // the end, both would merge into one write.
  EXPECT_EQ(line.writes(), (std::vector<std::string>{"+++", "ATH0\r"}));
}

TEST_F(ModemStringLineTest, TheOutgoingTranslationStillApplies) {
  driver.setOutgoingEntry('Z', 'z');
  // Translation happens in the driver, after the notation is expanded: 'Z' leaves as 'z', while
  // 'A', 'T' and the CR keep their values.
  driver.setTranslateOutgoing(true);
  sender.sendModemString("ATZ^M");
  EXPECT_EQ(line.sent(), "ATz\r");
}

}  // namespace
}  // namespace dorv
