#include "platform/pc/printable_text.h"

#include <gtest/gtest.h>

namespace dorv {
namespace {

TEST(PrintableText, ControlBytesAreShownEscapedAndLongTextIsCut) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string shown;
  };
  const Case cases[] = {
      {"COM1 = /dev/ttyS0", 100, "COM1 = /dev/ttyS0"},
      {"\x1b[?1049h\x1b]2;owned\a", 100, "\\x1b[?1049h\\x1b]2;owned\\x07"},
      {std::string("a\0b", 3), 100, "a\\x00b"},
      {"\x7f\x9b\xff", 100, "\\x7f\\x9b\\xff"},  // DEL, an 8-bit CSI, any high byte
      {"C:\\DORV", 100, "C:\\\\DORV"},            // a backslash cannot fake an escape
      {"\r\n\t", 100, "\\x0d\\x0a\\x09"},
      {std::string(200, 'x'), 10, "xxxxxxx..."},
      {std::string(10, 'x'), 10, std::string(10, 'x')},
      {"ab\x1b\x1b\x1b", 10, "ab\\x1b..."},  // an escape is never cut in half
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    const std::string shown = printableText(c.text, c.limit);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), c.limit);
    for (char ch : shown) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << shown;
  }
}

}  // namespace
}  // namespace dorv
