/*
 * Feeds characters one byte at a time into a new BackScroll, then checks the slot being written,
 * the column of the next character and the text left in the slots. A slot number is a place in a
 * ring of 250, not a line number: once more than 250 lines have begun, the newest slot has a lower
 * number than the oldest. The checks therefore pair the numbers from newestLine() and oldestLine()
 * with the text read through line().
 */
#include "terminal/session/back_scroll.h"

#include <gtest/gtest.h>

#include <string>

namespace dorv {
namespace {

std::string trimmed(std::string_view line) {
  std::string text(line);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void record(BackScroll& scroll, std::string_view bytes) {
  for (char c : bytes) scroll.recordBackScroll(static_cast<uint8_t>(c));
}

struct RecorderCase {
  const char* name;
  std::string bytes;
  int newestLine;            // slot written now
  int column;                // where the next character goes
  std::string newestText;    // its text, trailing blanks dropped
  std::string previousText;  // the slot before it (when newestLine > 1)
};

TEST(BackScrollRecorder, BytesBuildLinesAsTheTerminalShowedThem) {
  const std::string forty(39, 'a');
  // The column is the next free place, so 39 characters leave it at 40, and 100 characters leave
  // 20 in slot 2 with the column at 21. The literal "A\x07" "B" is in two pieces because B is a
  // hex digit and would join the escape.
  const RecorderCase cases[] = {
      {"carriage return goes back over the line", "AB\rX", 1, 2, "XB", ""},
      {"CR LF at column 40 starts a new line at column 1", forty + "\r\n", 2, 1, "", forty},
      {"LF alone at column 40 starts a new line at column 40", forty + "\n", 2, 40, "", forty},
      {"backspace rubs out the character before the column", "ABC\bD", 1, 4, "ABD", ""},
      {"backspace at column 1 only moves the column on", "\b", 1, 2, "", ""},
      {"another control character only moves the column on", "A\x07" "B", 1, 4, "A B", ""},
      {"100 printable characters wrap at 80", std::string(100, 'x'), 2, 21, std::string(20, 'x'),
       std::string(80, 'x')},
      {"the 80th character starts the next line", std::string(80, 'y'), 2, 1, "", std::string(80, 'y')},
      {"characters above 127 are kept", "\xC9\xCD\xBB", 1, 4, "\xC9\xCD\xBB", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackScroll scroll;
    record(scroll, c.bytes);
    EXPECT_EQ(scroll.newestLine(), c.newestLine);
    EXPECT_EQ(scroll.column(), c.column);
    EXPECT_EQ(trimmed(scroll.line(scroll.newestLine())), c.newestText);
    if (c.newestLine > 1) {
      EXPECT_EQ(trimmed(scroll.line(scroll.newestLine() - 1)), c.previousText);
    }
    // No case begins more than two lines, so the ring has not wrapped.
    EXPECT_EQ(scroll.oldestLine(), 1);
  }
}

TEST(BackScrollRecorder, AfterThreeHundredLinesTheOldestFiftyAreGone) {
  BackScroll scroll;
  for (int n = 1; n <= 300; ++n) record(scroll, "line " + std::to_string(n) + "\r\n");
  // 300 lines ended, the 301st begun: the ring holds lines 52..300 and the empty one.
  EXPECT_EQ(scroll.newestLine(), 301 - 250);
  EXPECT_EQ(scroll.oldestLine(), 52);
  EXPECT_EQ(trimmed(scroll.line(scroll.oldestLine())), "line 52");
  EXPECT_EQ(trimmed(scroll.line(BackScroll::previousSlot(scroll.newestLine()))), "line 300");
  EXPECT_EQ(trimmed(scroll.line(scroll.newestLine())), "");
}

TEST(BackScrollRecorder, ThreeHundredLinesWithoutAFinalLineEndKeepLines51To300) {
  BackScroll scroll;
  for (int n = 1; n <= 300; ++n) record(scroll, (n > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(n));
  EXPECT_EQ(scroll.oldestLine(), 51);
  EXPECT_EQ(trimmed(scroll.line(scroll.oldestLine())), "line 51");
  EXPECT_EQ(trimmed(scroll.line(scroll.newestLine())), "line 300");
}

TEST(BackScrollRecorder, ResetBlanksEverySlotAndStartsAgain) {
  BackScroll scroll;
  // 260 ended lines take the ring past its end, so the reset has to clear used slots on both sides
  // of the newest one.
  for (int n = 0; n < 260; ++n) record(scroll, "text\r\n");
  scroll.resetBackScroll();
  EXPECT_EQ(scroll.oldestLine(), 1);
  EXPECT_EQ(scroll.newestLine(), 1);
  EXPECT_EQ(scroll.column(), 1);
  for (int slot = 1; slot <= backScrollLines; ++slot) ASSERT_EQ(scroll.line(slot), std::string(80, ' ')) << slot;
}

TEST(BackScrollRecorder, RingStepsWrapAround) {
  EXPECT_EQ(BackScroll::nextSlot(250), 1);
  EXPECT_EQ(BackScroll::previousSlot(1), 250);
  EXPECT_EQ(BackScroll::nextSlot(7), 8);
}

}  // namespace
}  // namespace dorv
