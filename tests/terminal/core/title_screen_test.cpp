/*
 * Checks the title screen picture, a run of character and attribute byte pairs, for the product
 * name, version, frame corners and coloured block letters.
 */
#include "terminal/core/title_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace dorv {
namespace {

std::string rowText(int row) {
  std::string text;
  // Rows count from 1 and columns from 0: column 2 of row 2 is at byte (screenColumns + 2) * 2,
  // its attribute one further.
  for (int c = 0; c < screenColumns; ++c)
    text += static_cast<char>(titleScreen()[static_cast<std::size_t>(((row - 1) * screenColumns + c) * 2)]);
  return text;
}

TEST(TitleScreen, NamesTheProductAndVersionInAFrame) {
  std::string all;
  for (int r = 1; r <= 24; ++r) all += rowText(r);
  EXPECT_NE(all.find("DorvTerm"), std::string::npos);
  EXPECT_NE(all.find("Version 1.21"), std::string::npos);
  EXPECT_EQ(rowText(2)[2], '\xC9');
  EXPECT_EQ(rowText(23)[77], '\xBC');
  // The block letters are there, in colour on the blue panel.
  int blocks = 0;
  for (std::size_t i = 0; i < titleScreen().size(); i += 2)
    if (titleScreen()[i] == 0xDB && (titleScreen()[i + 1] & 0x70) == 0x10) ++blocks;
  EXPECT_GT(blocks, 100);
}

}  // namespace
}  // namespace dorv
