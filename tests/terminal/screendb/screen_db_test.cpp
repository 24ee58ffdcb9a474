/*
 * Looks up stored screens in a database on disk and checks what reaches the video buffer, the
 * cursor and the clear permission. A lookup searches the index for the key, reads the record at
 * the offset found, unpacks it into a decode buffer and draws from there. A full screen replaces
 * rows 1 to 24, while an overlay fills blank cells. Missing or damaged files must leave the screen
 * as it was and call the error callback, which here just counts. Many tests write raw index and
 * data bytes, as the builder would not produce such files.
 */
#include "terminal/screendb/screen_db.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "terminal/screendb/screen_data_record.h"
#include "terminal/screendb/screen_db_builder.h"
#include "terminal/screendb/screen_index.h"

namespace dorv {
namespace {

// A menu: row r holds its letter in every column, attribute 10h + r.
VideoBuffer menuImage(char first = 'A') {
  VideoBuffer image;
  for (int row = 1; row <= screenRows; ++row) {
    for (int col = 1; col <= screenColumns; ++col) {
      // offsetOf gives the character's place in the buffer, and the attribute is the byte after
      // it.
      image[Screen::offsetOf(col, row)] = static_cast<uint8_t>(first + (row - 1) % 26);
      image[Screen::offsetOf(col, row) + 1] = static_cast<uint8_t>(0x10 + row);
    }
  }
  return image;
}

class Lookup : public ::testing::Test {
 protected:
  // The callback stands in for the error window, so errorWindows counts how often one would have
  // opened. db is declared after the console and the counter that it uses.
  Lookup() : db(console, [this] { ++errorWindows; }) {}

  FastMenuSettings settings(const char* name = "BOARD") const {
    // The path is kept in the fixture so that its text stays alive after this function returns.
    // That is why base is mutable in a const method.
    base = dir.file(name);
    return {name, base, suppressColor};
  }
  void buildDatabase(std::initializer_list<std::pair<uint32_t, uint8_t>> screens) {
    ScreenDbBuilder builder;
    std::string error;
    char letter = 'A';
    // Letters follow the order of the list, not of the keys: the first screen starts at A and the
    // second at B, which is how a test tells them apart.
    for (auto [key, mode] : screens) ASSERT_TRUE(builder.add(key, mode, menuImage(letter++), error)) << error;
    ASSERT_TRUE(builder.write(dir.file("BOARD"), error)) << error;
  }
  // The raw files, for damaging them.
  void writeDatabase(const std::vector<uint8_t>& index, const std::vector<uint8_t>& data) {
    dir.write("BOARD.zhi", index);
    dir.write("BOARD.zhd", data);
  }
  // The lookup changes clearAllowed in place, so the fixture's flag carries over from one call to
  // the next.
  LookupOutcome lookup(uint32_t key) { return db.lookupScreen(key, settings(), clearAllowed); }

  TempDir dir;
  Screen screen;
  Console console{screen};
  int errorWindows = 0;
  ScreenDb db;
  bool clearAllowed = true;
  bool suppressColor = false;
  mutable std::string base;
};

TEST_F(Lookup, EmptyBbsNameDoesNothing) {
  buildDatabase({{7, fullScreenMode}});
  VideoBuffer before = screen.videoBuffer;
  // The path is good and the key exists, yet the empty name alone stops the lookup, without an
  // error.
  EXPECT_EQ(db.lookupScreen(7, {"", dir.file("BOARD"), false}, clearAllowed), LookupOutcome::noDatabase);
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_EQ(errorWindows, 0);
}

TEST_F(Lookup, MissingFilesShowTheErrorOnEveryCode) {
  // A failure is not remembered: each code tries the files again and reports again.
  EXPECT_EQ(lookup(7), LookupOutcome::dataFileError);
  EXPECT_EQ(lookup(7), LookupOutcome::dataFileError);
  EXPECT_EQ(errorWindows, 2);
  buildDatabase({{7, fullScreenMode}});
  std::filesystem::remove(dir.file("BOARD.zhi"));
  // The data file is present this time; one missing half of the pair is enough for the error.
  EXPECT_EQ(lookup(7), LookupOutcome::dataFileError);
  EXPECT_EQ(errorWindows, 3);
}

TEST_F(Lookup, FullScreenReplacesRowsOneTo24AndHoldsOffTheNextClear) {
  buildDatabase({{5, overlayMode}, {0x02081845, fullScreenMode}});
  screen.put(40, 25, 'S', 0x70);  // the status line
  screen.cursorColumn = 33;
  screen.cursorRow = 12;
  EXPECT_EQ(lookup(0x02081845), LookupOutcome::shown);
  VideoBuffer image = menuImage('B');
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + terminalAreaBytes, screen.videoBuffer.begin()));
  EXPECT_EQ(screen.charAt(40, 25), 'S');
  EXPECT_EQ(screen.attrAt(40, 25), 0x70);
  // The stored image has a Z in this cell, so a blank shows that row 25 was left out.
  EXPECT_EQ(screen.charAt(1, 25), ' ');
  EXPECT_FALSE(clearAllowed);
  EXPECT_EQ(screen.cursorColumn, 1);
  // The cursor was put in the middle beforehand, so reaching 1,1 is the work of the lookup.
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(errorWindows, 0);
}

TEST_F(Lookup, OverlayFillsOnlyBlankCells) {
  buildDatabase({{5, overlayMode}});
  // Rows half filled: the left 40 columns hold what the board drew.
  for (int row = 1; row <= 24; ++row) {
    for (int col = 1; col <= 40; ++col) screen.put(col, row, 'x', 0x4E);
  }
  screen.put(60, 3, ' ', 0x4E);  // a blank in the right half stays a blank cell
  screen.put(70, 3, '#', 0x02);
  // Set to false first so that the last check proves the overlay itself restores the permission.
  clearAllowed = false;
  EXPECT_EQ(lookup(5), LookupOutcome::shown);
  VideoBuffer image = menuImage('A');
  for (int row = 1; row <= 24; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Whether a cell is blank depends on its character and not its attribute. The blank at 60,3
      // therefore takes the stored letter and colour despite its 4Eh, while the # at 70,3 keeps
      // both of its own bytes.
      bool boardCell = col <= 40 || (row == 3 && col == 70);
      uint8_t ch = boardCell ? (col == 70 ? '#' : 'x') : image[Screen::offsetOf(col, row)];
      uint8_t attr = boardCell ? (col == 70 ? 0x02 : 0x4E) : image[Screen::offsetOf(col, row) + 1];
      ASSERT_EQ(screen.charAt(col, row), ch) << col << "," << row;
      ASSERT_EQ(screen.attrAt(col, row), attr) << col << "," << row;
    }
  }
  EXPECT_EQ(screen.charAt(1, 25), ' ');
  EXPECT_TRUE(clearAllowed);
}

TEST_F(Lookup, SuppressedColourMakesEveryAttributeGrey) {
  buildDatabase({{5, overlayMode}, {6, fullScreenMode}});
  suppressColor = true;
  screen.put(1, 1, 'x', 0x4E);
  EXPECT_EQ(lookup(5), LookupOutcome::shown);
  for (int row = 1; row <= 24; ++row) {
    // Cells that the overlay leaves alone are recoloured too: the x at 1,1 keeps its character but
    // loses 4Eh.
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(screen.attrAt(col, row), 0x07) << col << "," << row;
  }
  EXPECT_EQ(screen.charAt(1, 1), 'x');
  EXPECT_EQ(lookup(6), LookupOutcome::shown);
  EXPECT_EQ(screen.charAt(1, 1), 'B');
  EXPECT_EQ(screen.attrAt(80, 24), 0x07);
}

TEST_F(Lookup, UnknownKeyShowsNothingAndIsNoError) {
  // The keys lie on either side of 7, so the search has to give up between two records.
  buildDatabase({{5, fullScreenMode}, {9, fullScreenMode}});
  VideoBuffer before = screen.videoBuffer;
  EXPECT_EQ(lookup(7), LookupOutcome::notFound);
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_TRUE(clearAllowed);
  EXPECT_EQ(errorWindows, 0);
}

TEST_F(Lookup, APipeOrADirectoryInPlaceOfAFileIsAnError) {
  buildDatabase({{5, fullScreenMode}});
  std::filesystem::remove(dir.file("BOARD.zhd"));
  // Opening a pipe for reading normally waits for a writer, so a lookup that did not rule this out
  // would hang here instead of reporting an error.
  ASSERT_EQ(::mkfifo(dir.file("BOARD.zhd").c_str(), 0600), 0);
  EXPECT_EQ(lookup(5), LookupOutcome::dataFileError);
  std::filesystem::remove(dir.file("BOARD.zhd"));
  std::filesystem::create_directory(dir.file("BOARD.zhd"));
  EXPECT_EQ(lookup(5), LookupOutcome::dataFileError);
  EXPECT_EQ(errorWindows, 2);
}

TEST_F(Lookup, FileNamesAreFoundWhateverTheirCase) {
  buildDatabase({{5, fullScreenMode}});
  // The two names differ in different letters, so each file has to be matched separately.
  std::filesystem::rename(dir.file("BOARD.zhi"), dir.file("board.ZHI"));
  std::filesystem::rename(dir.file("BOARD.zhd"), dir.file("Board.Zhd"));
  EXPECT_EQ(lookup(5), LookupOutcome::shown);
}

// Builds a data record: the mode, two 16-bit lengths with the low byte first, then the character
// stream and the attribute stream. The header is five bytes.
std::vector<uint8_t> record(uint8_t mode, std::vector<uint8_t> characters, std::vector<uint8_t> attributes) {
  std::vector<uint8_t> r{mode, static_cast<uint8_t>(characters.size()), static_cast<uint8_t>(characters.size() >> 8),
                         static_cast<uint8_t>(attributes.size()), static_cast<uint8_t>(attributes.size() >> 8)};
  r.insert(r.end(), characters.begin(), characters.end());
  r.insert(r.end(), attributes.begin(), attributes.end());
  return r;
}

std::vector<uint8_t> oneEntry(uint32_t key, uint32_t offset) {
  auto r = ScreenIndexRecord{key, offset}.bytes();
  return {r.begin(), r.end()};
}

struct DamageCase {
  const char* name;
  std::vector<uint8_t> index;
  std::vector<uint8_t> data;
};

// Lookup is already a test fixture, so the parameter comes in through WithParamInterface and not
// TestWithParam, which would bring in a second Test base.
class Damaged : public Lookup, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damaged, ShowsTheDataFileErrorAndLeavesTheScreen) {
  writeDatabase(GetParam().index, GetParam().data);
  screen.put(10, 10, 'q', 0x31);
  VideoBuffer before = screen.videoBuffer;
  // Each index that holds a whole record uses key 5, so those cases fail on the offset or the data
  // and not on an unknown key.
  EXPECT_EQ(lookup(5), LookupOutcome::dataFileError);
  EXPECT_EQ(errorWindows, 1);
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_TRUE(clearAllowed);
}

// Eleven bytes in all. It describes just 255 cells, which is valid, because a stream may end
// before the screen is full.
const std::vector<uint8_t> goodRecord = record(1, {0xFF, 'M', 255}, {0xFF, 0x1F, 255});
// The body really has the lengths stated, so a record with 2001 is refused for exceeding the limit
// and not for being cut short.
std::vector<uint8_t> withLengths(uint16_t l1, uint16_t l2) {
  std::vector<uint8_t> r{1, static_cast<uint8_t>(l1), static_cast<uint8_t>(l1 >> 8), static_cast<uint8_t>(l2),
                         static_cast<uint8_t>(l2 >> 8)};
  r.resize(5 + l1 + l2, 'z');
  return r;
}

// ShortIndex is less than one eight-byte record, and ShortHeader has three of the five header
// bytes. TruncatedCharacters ends after one of three character bytes, and TruncatedAttributes
// lacks the last byte of the file. LengthsFFFF claims 65535 bytes for each stream with two bytes
// present.
INSTANTIATE_TEST_SUITE_P(
    Lookup, Damaged,
    ::testing::Values(DamageCase{"EmptyIndex", {}, goodRecord},
                      DamageCase{"ShortIndex", {5, 0, 0}, goodRecord},
                      DamageCase{"OffsetPastTheEnd", oneEntry(5, 1000), goodRecord},
                      DamageCase{"OffsetFarPastTheEnd", oneEntry(5, 0xFFFFFFFF), goodRecord},
                      DamageCase{"ShortHeader", oneEntry(5, 0), {1, 3, 0}},
                      DamageCase{"TruncatedCharacters", oneEntry(5, 0), {goodRecord.begin(), goodRecord.begin() + 6}},
                      DamageCase{"TruncatedAttributes", oneEntry(5, 0), {goodRecord.begin(), goodRecord.end() - 1}},
                      DamageCase{"CharactersAbove2000", oneEntry(5, 0), withLengths(2001, 0)},
                      DamageCase{"AttributesAbove2000", oneEntry(5, 0), withLengths(0, 2001)},
                      DamageCase{"LengthsFFFF", oneEntry(5, 0), {1, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

TEST_F(Lookup, LengthsOf2000AreAccepted) {
  // The offset of 3 skips the three bytes put in front. 2000 is the largest length allowed and
  // equals one literal for each of the 80 by 25 cells.
  writeDatabase(oneEntry(5, 3), [] {
    auto r = withLengths(2000, 2000);
    r.insert(r.begin(), {'x', 'y', 'z'});  // the record need not start the file
    return r;
  }());
  EXPECT_EQ(lookup(5), LookupOutcome::shown);
  EXPECT_EQ(screen.charAt(80, 24), 'z');
}

TEST_F(Lookup, RunsPastTheScreenAreCutAndShortStreamsKeepTheDecodeBuffer) {
  // First screen: 'A' everywhere; second: a run of 255 'B' repeated 9 times (past
  // 2000 cells) and attributes for only 3 cells.
  std::vector<uint8_t> longRun;
  // Nine runs of 255 make 2295 cells, 295 more than the buffer has.
  for (int i = 0; i < 9; ++i) longRun.insert(longRun.end(), {0xFF, 'B', 255});
  auto first = record(1, {0xFF, 'A', 255, 0xFF, 'A', 255, 0xFF, 'A', 255, 0xFF, 'A', 255, 0xFF, 'A', 255,
                          0xFF, 'A', 255, 0xFF, 'A', 255, 0xFF, 'A', 255},
                      {0xFF, 0x1E, 255, 0xFF, 0x1E, 255, 0xFF, 0x1E, 255, 0xFF, 0x1E, 255, 0xFF, 0x1E, 255,
                       0xFF, 0x1E, 255, 0xFF, 0x1E, 255, 0xFF, 0x1E, 255});
  auto second = record(1, longRun, {0x4F, 0x4F, 0x4F});
  auto index = oneEntry(5, 0);
  // The offset must be taken before the second record is appended. The first is 5 + 24 + 24 bytes
  // long, so the second starts at 53.
  auto next = oneEntry(6, static_cast<uint32_t>(first.size()));
  index.insert(index.end(), next.begin(), next.end());
  first.insert(first.end(), second.begin(), second.end());
  writeDatabase(index, first);
  ASSERT_EQ(lookup(5), LookupOutcome::shown);
  ASSERT_EQ(lookup(6), LookupOutcome::shown);
  EXPECT_EQ(screen.charAt(80, 24), 'B');
  EXPECT_EQ(screen.attrAt(3, 1), 0x4F);
  // The decode buffer is not cleared between lookups, so the fourth attribute, which the second
  // stream does not reach, is still that of the first screen.
  EXPECT_EQ(screen.attrAt(4, 1), 0x1E);  // left from the first screen
  // Row 25 is decoded even though it is not drawn, and the cut run fills it to the last cell.
  EXPECT_EQ(db.decodeBuffer()[Screen::offsetOf(80, 25)], 'B');
  EXPECT_EQ(errorWindows, 0);
}

}  // namespace
}  // namespace dorv
