// What the dial loop takes of the line, as a table: the bytes waiting, how many of them
// are the modem's answer, and the reason kept for a failure.
#include "terminal/dialing/dial_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace dorv {
namespace {

// `taken` counts from the start of `bytes`, echo and line ends included: "\r\nCONNECT 2400\r\nHi"
// gives 2 + 12 + 2 = 16, leaving "Hi".
struct TakenCase {
  const char* what;
  std::string bytes;
  std::size_t taken;
  const char* reason;
};

TEST(DialAnswer, TakesTheModemsLinesAndStopsAfterTheResultLine) {
  const TakenCase cases[] = {
      {"nothing matched yet", "ATDT1\r\r\nRINGING\r\n", 17, ""},
      {"connect, CR LF", "\r\nCONNECT 2400\r\nHi", 16, ""},
      {"connect, CR alone", "CONNECT 2400\rHi", 13, ""},
      {"connect, LF alone", "CONNECT 2400\nHi", 13, ""},
      {"the rest of the connect line", "CONNECT 2400/ARQ\r\n\r\nHi", 18, ""},
      {"a failure with its reason", "\r\nHOST KEY CHANGED\r\nNO CARRIER\r\nx", 32, "HOST KEY CHANGED"},
      {"a failure after the echo", "ATDT1\r\r\nBUSY\r\n\x1b", 14, ""},
      {"a reason keeps printable characters", "\r\nWHY\x01?\r\nNO CARRIER\r\n", 21, "WHY?"},
      {"the tail of the dial's echo", "0002\r\r\nNO CARRIER\r\n", 19, ""},
      {"the OK of a command before the dial", "\r\nOK\r\n\r\nBUSY\r\n", 14, ""},
  };
  const ConfigRecord config = ConfigRecord::defaults();
  for (const auto& c : cases) {
    DialAnswer answer(config);
    std::string result;
    std::size_t taken = 0;
    // `takes` is asked before a byte is consumed, so a refused byte stays with the caller. This
    // matters after a lone CR: a following LF still belongs to the result line, but the "H" of
    // "Hi" does not, and the count stops at 13.
    while (taken < c.bytes.size() && answer.takes(static_cast<uint8_t>(c.bytes[taken])))
      answer.feed(static_cast<uint8_t>(c.bytes[taken++]), result);
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_EQ(answer.reason(), c.reason) << c.what;
  }
}

// The failure line is complete, so the answer refuses further bytes until `reset`. The reset must
// clear the match and the reason too, or "LOGIN REFUSED" would be reported for the next dial.
TEST(DialAnswer, AResetForgetsTheLastDial) {
  const ConfigRecord config = ConfigRecord::defaults();
  DialAnswer answer(config);
  std::string result;
  for (char c : std::string("\r\nLOGIN REFUSED\r\nNO CARRIER\r\n")) answer.feed(static_cast<uint8_t>(c), result);
  EXPECT_FALSE(answer.takes('x'));
  answer.reset();
  EXPECT_TRUE(answer.takes('x'));
  EXPECT_FALSE(answer.matcher().matched());
  EXPECT_EQ(answer.reason(), "");
}

}  // namespace
}  // namespace dorv
