/*
 * Checks the conversions between a UART line control byte, the fields of LineSettings and the
 * termios flags. One table of bytes and expected fields serves both the direct read-back and the
 * round trip through termios.
 */
#include "terminal/serial/line_control.h"

#include <gtest/gtest.h>

#include "terminal/serial/serial_device.h"

namespace dorv {
namespace {

TEST(LineControl, SpeedTable) {
  const std::pair<uint16_t, uint16_t> cases[] = {{300, 300},   {1200, 1200}, {2400, 2400}, {4800, 4800},
                                                 {9600, 9600}, {19200, 9600}, {0, 9600},    {110, 9600}};
  for (auto [configured, runs] : cases) EXPECT_EQ(portSpeed(configured), runs) << configured;
}

struct ReadBackCase {
  uint8_t lineControl;
  uint8_t dataBits, stopBits, parity;
};

// Bits 0-1 give the word length, bit 2 the stop bits, bit 3 turns parity on and bit 4 makes it
// even. So 1Bh is 8 bits, one stop bit, even parity (2), and 0Ah is 7 bits, one stop bit, odd
// parity (1).
const ReadBackCase readBackCases[] = {
    {0x1B, 8, 1, 2},
    {0x0A, 7, 1, 1},
    {0x07, 8, 2, 0},
    {0x13, 8, 1, 0},  // even selected without parity on is no parity
    {0x1A, 7, 1, 2},
};

TEST(LineControl, ReadBackFields) {
  for (const ReadBackCase& c : readBackCases) {
    LineSettings s{2400, 5, 1, 0};
    applyLineControl(c.lineControl, 1200, s);
    EXPECT_EQ(s.baudRate, 1200);
    EXPECT_EQ(s.dataBits, c.dataBits) << int{c.lineControl};
    EXPECT_EQ(s.stopBits, c.stopBits) << int{c.lineControl};
    EXPECT_EQ(s.parity, c.parity) << int{c.lineControl};
  }
}

TEST(LineControl, ShortWordsAndNoSpeedLeaveFieldsAlone) {
  LineSettings s{2400, 7, 1, 0};
  // 01h selects a 6-bit word, which leaves dataBits at 7, and speed 0 leaves baudRate at 2400.
  applyLineControl(0x01, 0, s);
  EXPECT_EQ(s.baudRate, 2400);
  EXPECT_EQ(s.dataBits, 7);
}

TEST(LineControl, TermiosFramingRoundTrips) {
  for (const ReadBackCase& c : readBackCases) {
    termios t{};
    applyFraming(c.lineControl, t);
    LineSettings s;
    applyLineControl(framingOf(t), 9600, s);
    EXPECT_EQ(s.dataBits, c.dataBits) << int{c.lineControl};
    EXPECT_EQ(s.stopBits, c.stopBits) << int{c.lineControl};
    EXPECT_EQ(s.parity, c.parity) << int{c.lineControl};
  }
  // A round trip would also pass if both directions shared the same mistake, so one byte is
  // checked against the flags themselves.
  termios t{};
  applyFraming(0x0A, t);
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t{CS7});
  EXPECT_TRUE(t.c_cflag & PARENB);
  EXPECT_TRUE(t.c_cflag & PARODD);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
}

}  // namespace
}  // namespace dorv
