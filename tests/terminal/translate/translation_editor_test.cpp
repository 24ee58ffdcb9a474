/*
 * Plays key scripts into the translation table editor and the usage menu, and checks the table,
 * the saved files and the screens they showed. The 256 entries stand on two pages, 0 to 132 and
 * 133 to 255, in columns of 19. Shot 0 is the screen at the first key read and shot n the one
 * after n keys have acted, so shot numbers are found by counting queued keys. The editor returns
 * only through its quit window, which is why a script is complete before the call.
 */
#include "terminal/translate/translation_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/snapshot_keys.h"
#include "support/snapshot_window_bench.h"
#include "support/temp_dir.h"
#include "terminal/translate/translation_files.h"

namespace dorv {
namespace {

using testing::rowText;

constexpr uint8_t scanHome = 0x47, scanUp = 0x48, scanPgUp = 0x49, scanLeft = 0x4B, scanRight = 0x4D,
                  scanEnd = 0x4F, scanDown = 0x50, scanPgDn = 0x51;

TEST(TableSelection, MovesFollowTheEditorsRules) {
  struct Case {
    uint8_t scan;
    int from;
    int page;
    int to;
  };
  // Left and Right move by a column of 19, so Right on 114 gives 133, the start of the second
  // page. Entry 247 heads the last column, which has only nine entries; leaving the table at its
  // start leads there, and Right from it wraps to 0. PgUp and PgDn go to the ends of the column:
  // from 140 these are 133 and 151.
  const Case cases[] = {
      {scanDown, 0, 0, 1},     {scanDown, 255, 133, 0},   {scanUp, 0, 0, 247},     {scanUp, 133, 133, 132},
      {scanRight, 0, 0, 19},   {scanRight, 236, 133, 255}, {scanLeft, 5, 0, 247},  {scanLeft, 152, 133, 133},
      {scanRight, 247, 133, 0}, {scanRight, 114, 0, 133},  {scanHome, 200, 133, 0}, {scanEnd, 3, 0, 255},
      {scanPgUp, 140, 133, 133}, {scanPgDn, 140, 133, 151}, {scanPgUp, 250, 133, 247}, {scanPgDn, 250, 133, 255},
      {scanPgDn, 20, 0, 37},   {0x3B, 77, 0, 77},
  };
  for (const auto& c : cases) EXPECT_EQ(tableSelectionAfter(c.scan, c.from, c.page), c.to) << int(c.scan) << " " << c.from;
  // These would land on 256 to 265, which do not exist, so the move stops at 255. Entry 236 is the
  // last one that reaches its neighbour exactly.
  for (int s = 237; s <= 246; ++s) EXPECT_EQ(tableSelectionAfter(scanRight, s, 133), 255) << s;
}

struct TranslationEditorTest : ::testing::Test, testing::SnapshotWindowBench {
  TempDir dir;
  ByteTable table;
  // The windows and widgets come from the bench base and dir is declared above, so all three exist
  // before the editor is built.
  TranslationEditor editor{windows, widgets, dir.path()};

  // The text of entry k's cell, "idx=> val", on a page, as the screen showed it.
  std::string cell(std::size_t shot, int k, int pageFirst) const {
    // Entry 247 on the page starting at 133 is number 114: column 6, row 0, which puts its cell at
    // x 65 on screen row 2.
    const int i = k - pageFirst;
    const int x = 10 * (i / 19 + 1) - 5;
    return rowText(keys.shots.at(shot), i % 19 + 2, x, x + 8);
  }
  uint8_t valueAttr(std::size_t shot, int k, int pageFirst) const {
    const int i = k - pageFirst;
    // The value begins six columns into the cell, behind "idx=> "; the added 1 picks the attribute
    // byte that follows the character.
    return keys.shots.at(shot)[Screen::offsetOf(10 * (i / 19 + 1) - 5 + 6, i % 19 + 2) + 1];
  }
  uint8_t selectedAttr() const { return makeAttr(windows.palette().windowBackground, windows.palette().windowColor); }
  // Esc, then the choice of the quit window by Down presses and Enter.
  void quit(int downs) {
    // No Down press saves, one leaves without saving but keeps the changes in memory, and two
    // restore the table.
    keys.push(keys::esc);
    for (int i = 0; i < downs; ++i) keys.push(keys::down);
    keys.push(keys::enter);
  }
};

TEST_F(TranslationEditorTest, TheFirstPageShowsEntriesDownTheColumns) {
  table.setEntry(20, 200);
  quit(1);
  editor.editTranslationTable(table, "INCOMING");
  EXPECT_NE(rowText(keys.shots[0], 1).find("[ INCOMING TRANSLATION TABLE ]"), std::string::npos);
  EXPECT_EQ(rowText(keys.shots[0], 22, 4, 77),
            "<Arrows> - Move    <0>..<9> - Change    <I> - Init Table    <Esc> - End");
  EXPECT_EQ(cell(0, 0, 0), "0  => 0");
  EXPECT_EQ(cell(0, 18, 0), "18 => 18");
  EXPECT_EQ(cell(0, 20, 0), "20 => 200");
  EXPECT_EQ(cell(0, 132, 0), "132=> 132");
  EXPECT_EQ(keys.shots[0][Screen::offsetOf(5, 2) + 1], windows.palette().capital());
  EXPECT_EQ(valueAttr(0, 0, 0), selectedAttr());
  EXPECT_EQ(valueAttr(0, 1, 0), windows.palette().normal());
}

TEST_F(TranslationEditorTest, TheSelectionTakesThePageWithIt) {
  // From entry 0 the selection goes to 247, 248, 255 and back to 0, seen in shots 1 to 4.
  keys.push({keys::up, keys::down, keys::end, keys::down});
  quit(1);
  editor.editTranslationTable(table, "OUTGOING");
  EXPECT_EQ(cell(1, 247, 133), "247=> 247");  // Up on 0: the second page
  EXPECT_EQ(valueAttr(1, 247, 133), selectedAttr());
  EXPECT_EQ(cell(1, 133, 133), "133=> 133");
  EXPECT_EQ(cell(2, 248, 133), "248=> 248");
  EXPECT_EQ(valueAttr(2, 247, 133), windows.palette().normal());
  EXPECT_EQ(valueAttr(3, 255, 133), selectedAttr());
  EXPECT_EQ(cell(4, 0, 0), "0  => 0");  // Down on 255: back to entry 0 of the first page
  EXPECT_EQ(valueAttr(4, 0, 0), selectedAttr());
  // The second page's columns beyond its last entry are blank on the first page again.
  EXPECT_EQ(rowText(keys.shots[3], 11, 65, 73), "");
  EXPECT_EQ(cell(4, 132, 0), "132=> 132");
}

TEST_F(TranslationEditorTest, ADigitStartsTheValueAndOnlyNumbersBelow256AreStored) {
  table.setEntry(1, 123);
  table.setEntry(2, 200);
  keys.pushText("256");
  keys.push(keys::enter);
  keys.push(keys::down);
  keys.pushText("255");
  keys.push(keys::enter);
  keys.push(keys::down);
  keys.pushText("7");
  keys.push({keys::esc, keys::down, '9'});
  // Deleting the only digit leaves an empty input for Enter to confirm.
  keys.push({keys::backspace, keys::enter});
  quit(1);
  editor.editTranslationTable(table, "INCOMING");
  EXPECT_EQ(table.entry(0), 0);      // 256 changes nothing
  EXPECT_EQ(table.entry(1), 255);
  EXPECT_EQ(table.entry(2), 200);    // Esc changes nothing
  EXPECT_EQ(table.entry(3), 3);      // nor does an empty input
  // Four keys for 256, one Down and four keys for 255 make nine.
  EXPECT_EQ(cell(9, 1, 0), "1  => 255");  // rewritten, no trace of the old value
}

TEST_F(TranslationEditorTest, ThreeDigitsAtMostAndNothingButDigits) {
  keys.pushText("3x00");
  keys.push(keys::enter);
  keys.push(keys::down);
  keys.pushText("0123");
  keys.push(keys::enter);
  quit(1);
  editor.editTranslationTable(table, "INCOMING");
  EXPECT_EQ(table.entry(0), 0);  // "300": too large
  // The x is ignored, which leaves 300.
  EXPECT_EQ(table.entry(1), 12);
}

TEST_F(TranslationEditorTest, DiscardRestoresTheTableAsItWasAndNoSaveKeepsTheChanges) {
  table.setEntry(9, 90);
  // Copied after entry 9 was set, so it shows that discarding returns to the state at the start of
  // editing, not to the identity table.
  const auto before = table.entries();
  keys.pushText("5");
  keys.push({keys::enter, keys::down});
  keys.pushText("6");
  // The confirmed init resets the whole table, and the discard has to undo that as well.
  keys.push({keys::enter, 'i', 'y'});
  quit(2);
  editor.editTranslationTable(table, "INCOMING");
  EXPECT_EQ(table.entries(), before);
  EXPECT_FALSE(dir.exists("Dorvkeym.in"));

  keys.pushText("5");
  keys.push(keys::enter);
  quit(1);
  editor.editTranslationTable(table, "INCOMING");
  EXPECT_EQ(table.entry(0), 5);
  EXPECT_FALSE(dir.exists("Dorvkeym.in"));
}

TEST_F(TranslationEditorTest, InitAsksFirstAndEscInTheQuitWindowGoesBackToEditing) {
  table.setEntry(40, 4);
  keys.push({'i', 'n', 'I'});  // "I" in capitals is no key of the editor
  // The second Esc closes the quit window, and the init after it proves that editing goes on.
  keys.push({keys::esc, keys::esc, 'i', 'y'});
  quit(0);
  editor.editTranslationTable(table, "OUTGOING");
  EXPECT_EQ(cell(2, 40, 0), "40 => 4");
  EXPECT_EQ(table.entry(40), 40);
  ByteTable saved;
  ByteTable unused;
  ASSERT_TRUE(dir.exists("Dorvkeym.out"));
  // The saved file is read through the loader into the outgoing place; the other table only fills
  // the incoming argument.
  loadTranslationTables(dir.path(), unused, saved);
  EXPECT_EQ(saved.entry(40), 40);
}

TEST_F(TranslationEditorTest, SaveWritesTheNamedTablesFile) {
  keys.pushText("66");
  keys.push(keys::enter);
  quit(0);
  editor.editTranslationTable(table, "INCOMING");
  const auto bytes = dir.read("Dorvkeym.in");
  // One raw byte per entry, in order, with nothing before or after.
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 66);
  EXPECT_EQ(bytes[255], 255);
}

TEST_F(TranslationEditorTest, ASaveThatFailsSaysSoAndKeepsTheTable) {
  // This directory does not exist, so the table file cannot be created in it.
  TranslationEditor nowhere{windows, widgets, dir.file("missing")};
  keys.pushText("1");
  keys.push(keys::enter);
  quit(0);
  keys.push(keys::esc);  // the error box
  nowhere.editTranslationTable(table, "INCOMING");
  EXPECT_EQ(table.entry(0), 1);
  // The last key read was the one that closed the error box, so the last shot shows the box.
  EXPECT_NE(rowText(keys.shots.back(), 11).find(createTableError), std::string::npos);
}

class Flags final : public TranslationFlags {
 public:
  bool in = false, out = false;
  bool incoming() const override { return in; }
  bool outgoing() const override { return out; }
  void setIncoming(bool on) override { in = on; }
  void setOutgoing(bool on) override { out = on; }
};

TEST_F(TranslationEditorTest, TheUsageMenuStartsOnTheFlagsAndSetsThem) {
  struct Case {
    bool in, out;
    int preselected;
    std::vector<KeyWord> keys;
    bool inAfter, outAfter;
  };
  // Choice 1 is incoming only, 2 outgoing only, 3 both and 4 neither. The second case starts on 1,
  // moves down to 2 and so swaps the flags; Esc leaves them alone, and B picks both directly.
  const Case cases[] = {
      {false, false, 4, {keys::enter}, false, false},
      {true, false, 1, {keys::down, keys::enter}, false, true},
      {false, true, 2, {keys::down, keys::enter}, true, true},
      {true, true, 3, {keys::up, keys::up, keys::enter}, true, false},
      {true, true, 3, {keys::esc}, true, true},
      {false, false, 4, {'B'}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preselected);
    Flags flags;
    flags.in = c.in;
    flags.out = c.out;
    // The fixture serves all the cases, so old shots must go for shot 0 to be this case's opening
    // screen.
    keys.shots.clear();
    for (KeyWord k : c.keys) keys.push(k);
    editor.translationUsageMenu(flags);
    EXPECT_EQ(keys.shots[0][Screen::offsetOf(28, 10 + c.preselected) + 1], windows.palette().select());
    EXPECT_EQ(flags.in, c.inAfter);
    EXPECT_EQ(flags.out, c.outAfter);
    EXPECT_NE(rowText(keys.shots[0], 9).find("[ TRANSLATION TABLE USAGE ]"), std::string::npos);
  }
}

}  // namespace
}  // namespace dorv
