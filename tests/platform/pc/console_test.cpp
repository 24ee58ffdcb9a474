/*
 * Checks a text console that draws characters and attributes into a screen. Each test gets a fresh
 * pair of the two, drives the console and reads back the cells, the cursor or the attribute.
 * Screen cells count from column 1, row 1.
 */
#include "platform/pc/console.h"

#include <gtest/gtest.h>

namespace dorv {
namespace {

struct ConsoleTest : ::testing::Test {
  Screen screen;
  // Must follow screen, since members are built in order of declaration and this one is built from
  // it.
  Console console{screen};
};

TEST_F(ConsoleTest, WritingInTheLastColumnWrapsAtOnce) {
  console.window(1, 1, 80, 24);
  console.gotoXY(80, 1);
  console.writeChar('X');
  EXPECT_EQ(screen.charAt(80, 1), 'X');
  EXPECT_EQ(console.whereX(), 1);
  EXPECT_EQ(console.whereY(), 2);
}

TEST_F(ConsoleTest, PassingTheBottomScrollsOnlyTheWindowInCurrentColours) {
  screen.put(1, 25, 'S', 0x1F);  // the status line stays
  console.window(1, 1, 80, 24);
  console.gotoXY(1, 1);
  console.writeChar('A');
  console.gotoXY(1, 24);
  console.textColor(14);
  console.textBackground(1);
  // The cursor is on the window's last row, so the window scrolls. The row that opens takes
  // background 1 shifted by four bits plus foreground 14: 0x1E.
  console.writeChar('\n');
  EXPECT_EQ(screen.charAt(1, 23), ' ');
  EXPECT_EQ(screen.charAt(1, 25), 'S');
  EXPECT_EQ(screen.attrAt(5, 24), 0x1E);
  EXPECT_EQ(console.whereY(), 24);
}

TEST_F(ConsoleTest, ScrollMovesRowsOfAnInnerWindowOnly) {
  console.window(10, 5, 20, 7);
  console.write("abc\r\nd\r\ne\r\nf");
  EXPECT_EQ(screen.charAt(10, 5), 'd');
  EXPECT_EQ(screen.charAt(10, 6), 'e');
  EXPECT_EQ(screen.charAt(10, 7), 'f');
  EXPECT_EQ(screen.charAt(9, 5), ' ');
}

TEST_F(ConsoleTest, ControlCharactersOtherThanCrLfBsAreGlyphs) {
  console.window(1, 1, 80, 24);
  // The length is given because the middle byte is zero, where a C string would end.
  console.write(std::string_view("\x1b\x00\x1f", 3));
  EXPECT_EQ(screen.charAt(1, 1), 0x1B);
  EXPECT_EQ(screen.charAt(2, 1), 0x00);
  EXPECT_EQ(screen.charAt(3, 1), 0x1F);
  // Three glyphs left the cursor in column 4, so two steps back reach column 2.
  console.writeChar(8);
  console.writeChar(8);
  EXPECT_EQ(console.whereX(), 2);
  EXPECT_EQ(screen.charAt(2, 1), 0x00) << "BS erases nothing";
  console.gotoXY(1, 1);
  console.writeChar(8);
  EXPECT_EQ(console.whereX(), 1);
}

TEST_F(ConsoleTest, MovesOutsideTheWindowAreIgnored) {
  console.window(1, 1, 80, 24);
  console.gotoXY(5, 6);
  // Row 25 exists on the screen but lies below the window. Such a move is dropped whole, not
  // pulled to the edge.
  console.gotoXY(1, 25);
  console.gotoXY(81, 1);
  console.gotoXY(0, 3);
  EXPECT_EQ(console.whereX(), 5);
  EXPECT_EQ(console.whereY(), 6);
}

TEST_F(ConsoleTest, ColoursAboveFifteenBlinkAndBackgroundsUseThreeBits) {
  // Foreground 20 is colour 4 plus the blink bit 0x80; background 9 keeps its low three bits, 1,
  // stored as 0x10.
  console.textColor(16 + 4);
  console.textBackground(9);
  EXPECT_EQ(console.textAttr(), 0x80 | 0x10 | 0x04);
  console.textColor(7);
  EXPECT_EQ(console.textAttr(), 0x17);
}

TEST_F(ConsoleTest, ClearEndOfLineStopsAtTheWindowEdge) {
  console.window(1, 1, 80, 25);
  for (int c = 1; c <= 80; ++c) screen.put(c, 3, '#', 7);
  console.window(1, 1, 40, 24);
  console.gotoXY(10, 3);
  console.clrEol();
  EXPECT_EQ(screen.charAt(9, 3), '#');
  EXPECT_EQ(screen.charAt(10, 3), ' ');
  EXPECT_EQ(screen.charAt(40, 3), ' ');
  EXPECT_EQ(screen.charAt(41, 3), '#');
}

}  // namespace
}  // namespace dorv
