/*
 * Tags file names by moving a bar over a list drawn on the in-memory screen, then sends them,
 * lists them and clears them. Tags live in a ring of 20 slots with a write position and a send
 * position, and the tests follow how tagging, sending and the list move these two. The modes read
 * keys until they are left, so a test queues the whole key script before the call. Many tests end
 * by comparing the screen with a picture taken beforehand.
 */
#include "terminal/transfer/file_tags.h"

#include <gtest/gtest.h>

#include "transfer_rig.h"

namespace dorv {
namespace {

constexpr KeyWord ctrlRight = 0x7400;

class FileTagsTest : public ::testing::Test {
 protected:
  FileTagsTest() : tags(world.windows, world.widgets, world.config, world.log, world.sender) {
    world.config.defaultTagSize = 12;
    // A board's file list: names in column 1 of rows 3-5.
    for (auto [row, name] : {std::pair{3, "ALPHA.ZIP"}, std::pair{4, "BETA.ARJ"}, std::pair{5, "GAMMA.LZH"}}) {
      world.console.gotoXY(1, row);
      world.console.write(name);
      world.console.write("   12345  A file");
    }
    // Taken once the list is drawn, so a later comparison shows whether windows and bar were
    // removed without a trace.
    before = world.screen.videoBuffer;
  }

  // Tag mode from the cursor at (1, firstRow): Return on each of rows, then Esc.
  void tagRows(int firstRow, int count, int width) {
    world.config.defaultTagSize = static_cast<uint8_t>(width);
    world.console.gotoXY(1, firstRow);
    world.keys.push(' ');  // dismisses the instructions
    for (int i = 0; i < count; ++i) {
      world.keys.push(keys::enter);
      // Down follows each Return, so the bar ends one row below the last tagged name.
      world.keys.push(keys::down);
    }
    world.keys.push(keys::esc);
    tags.tagFromScreen();
  }

  TransferWorld world;
  FileTags tags;
  VideoBuffer before{};
};

TEST_F(FileTagsTest, ANameShorterThanTheBarIsStoredTrimmedButLoggedWhole) {
  // The bar is 11 wide and the name has 8 characters, which leaves three blanks in the logged
  // text.
  tagRows(4, 1, 11);
  EXPECT_EQ(tags.tagCount(), 1);
  EXPECT_EQ(tags.tagName(1), "BETA.ARJ");
  EXPECT_EQ(world.log.lines, (std::vector<std::string>{"Tagging File: BETA.ARJ   "}));
  EXPECT_EQ(world.screen.videoBuffer, before);  // the screen comes back whole
  EXPECT_TRUE(world.keys.sawAnywhere("<\x18> <\x19> <\x1A> <\x1B> - Move Bar."));
}

TEST_F(FileTagsTest, TheNewestTagIsSentFirstThenTheRingCycles) {
  tagRows(3, 3, 9);  // ALPHA, BETA, GAMMA
  for (int i = 0; i < 4; ++i) tags.sendNextTaggedFile();
  // The send position sits on the newest tag, slot 3, then wraps to 1, 2 and 3 again. A blank
  // follows each name.
  EXPECT_EQ(world.line.bytes, "GAMMA.LZH ALPHA.ZIP BETA.ARJ GAMMA.LZH ");
}

TEST_F(FileTagsTest, TheTwentyFirstTagOverwritesSlotOne) {
  world.console.gotoXY(1, 3);
  world.keys.push(' ');
  // The bar does not move, so the same five letters are tagged 21 times: duplicates take a slot of
  // their own. The last one lands in slot 1, leaving the write position at 2 and the send position
  // at 1.
  for (int i = 0; i < 21; ++i) world.keys.push(keys::enter);
  world.keys.push(keys::esc);
  world.config.defaultTagSize = 5;
  tags.tagFromScreen();
  EXPECT_EQ(tags.tagCount(), 20);
  EXPECT_EQ(tags.tagWrite(), 2);
  EXPECT_EQ(tags.tagSend(), 1);
}

TEST_F(FileTagsTest, TheBarKeepsToTheScreenAndItsWidthToOneThroughTwelve) {
  world.config.defaultTagSize = 1;
  world.console.gotoXY(1, 3);
  world.keys.push(' ');
  world.keys.push('4');  // at width 1: nothing
  world.keys.push(keys::enter);
  // Fifteen steps from width 1 would give 16 without the limit.
  for (int i = 0; i < 15; ++i) world.keys.push('6');  // up to 12 and no further
  world.keys.push(keys::pgDn);
  world.keys.push(ctrlRight);
  world.keys.push(keys::down);  // already on row 24
  world.keys.push(keys::enter);
  world.keys.push(keys::esc);
  // A bar of 12 that ends at column 80 starts at column 69, so this letter is its first cell.
  world.screen.put(69, 24, 'Z', 7);
  before = world.screen.videoBuffer;
  tags.tagFromScreen();
  EXPECT_EQ(tags.tagName(1), "A");
  EXPECT_EQ(tags.tagName(2), "Z");  // PgDn at width 12: column 69 of row 24
  EXPECT_EQ(world.log.lines[1], "Tagging File: Z           ");
  // The width chosen with the keys is written back to the configuration.
  EXPECT_EQ(world.config.defaultTagSize, 12);
}

TEST_F(FileTagsTest, EnterInTheListMakesTheHighlightedNameTheNextSent) {
  tagRows(3, 3, 9);
  world.keys.push(keys::down);
  world.keys.push(keys::down);
  world.keys.push(keys::enter);
  tags.tagListWindow();
  EXPECT_TRUE(world.keys.sawAnywhere("[ TAGGED ]"));
  EXPECT_TRUE(world.keys.sawAnywhere("<S>     - Send HighLighted"));
  tags.sendNextTaggedFile();
  // Only this one name is on the line, so Enter in the list moved the send position without
  // sending.
  EXPECT_EQ(world.line.bytes, "BETA.ARJ ");  // the list ran GAMMA, ALPHA, BETA
}

TEST_F(FileTagsTest, SInTheListSendsTheHighlightedNameAndTheListStays) {
  tagRows(3, 2, 9);
  world.keys.push(keys::down);
  world.keys.push('s');
  world.keys.push(keys::esc);
  tags.tagListWindow();
  EXPECT_EQ(world.line.bytes, "ALPHA.ZIP ");
  // The list opened on BETA in slot 2 and sent ALPHA from slot 1, yet the send position stays on
  // slot 2.
  EXPECT_EQ(tags.tagSend(), 2);  // Esc changes nothing
  EXPECT_EQ(world.screen.videoBuffer, before);
}

TEST_F(FileTagsTest, NothingTaggedSaysSo) {
  tags.sendNextTaggedFile();
  EXPECT_TRUE(world.line.bytes.empty());
  // The notice goes away by itself after 18 ticks; no key is queued for it.
  EXPECT_EQ(world.clock.nowMillis(), 18 * tickMillis);
  EXPECT_EQ(world.screen.videoBuffer, before);
}

TEST_F(FileTagsTest, ClearAsksAndEmptiesTheRing) {
  tagRows(3, 2, 9);
  world.keys.push('n');
  tags.clearTags();
  EXPECT_EQ(tags.tagCount(), 2);
  world.keys.push('y');
  tags.clearTags();
  EXPECT_EQ(tags.tagCount(), 0);
  EXPECT_EQ(tags.tagWrite(), 1);
  EXPECT_EQ(world.log.lines.back(), "Clearing File Tag Buffer");
}

TEST_F(FileTagsTest, TheMenuRunsItsItemsAndComesBackForListAndClear) {
  tagRows(3, 1, 9);
  world.keys.push('O');  // One By One - Order: the list, then the menu again
  world.keys.push(keys::esc);
  world.keys.push('S');  // Send Next File, and the menu closes
  tags.fileTagMenu();
  EXPECT_EQ(world.line.bytes, "ALPHA.ZIP ");
  EXPECT_TRUE(world.keys.sawAnywhere("[ FILES TAGGING ]"));
  EXPECT_EQ(world.log.lines[1], "Entering File Tag Menu");
  EXPECT_EQ(world.screen.videoBuffer, before);
}

}  // namespace
}  // namespace dorv
