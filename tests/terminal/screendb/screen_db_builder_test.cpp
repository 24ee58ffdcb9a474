/*
 * Exercises the builder that turns screen images into an index file and a data file, and reads the
 * results back through the lookup code. add() packs an image under a key and may refuse it;
 * build() produces both files in memory, while write() puts them on disk. The builder keeps its
 * screens after a write, so later additions extend the same database. The disk tests hold it to
 * replacing the two files as a pair and leaving no temporary file behind. Parsing and printing of
 * keys is covered at the end.
 */
#include "terminal/screendb/screen_db_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "terminal/screendb/screen_db_contents.h"
#include "terminal/screendb/screen_index.h"
#include "terminal/screendb/screen_key_text.h"

namespace dorv {
namespace {

VideoBuffer patterned(uint8_t seed) {
  VideoBuffer image;
  for (std::size_t i = 0; i < image.size(); i += 2) {
    // Dividing by 160 gives the row, so every third row is blank and the rest cycle through the
    // alphabet. The sixteen lettered rows need about 1280 bytes as literals and the blank ones
    // shrink to runs, which keeps the image under the storage limit.
    image[i] = static_cast<uint8_t>(i / 160 % 3 == 0 ? ' ' : 'a' + (i / 2 + seed) % 26);
    // The attribute changes every two rows and wraps past 255. Seed FFh makes the first two rows
    // carry FFh, the run mark itself.
    image[i + 1] = static_cast<uint8_t>(seed + i / 320);
  }
  return image;
}

TEST(ScreenDbBuilder, WritesASortedIndexAndRecordsThatDecodeBack) {
  ScreenDbBuilder builder;
  std::string error;
  // Given out of order and on both sides of 80000000h, so the index comes out right only if it is
  // sorted as unsigned numbers: 3, 7FFFFFFFh, 80000000h, FFFFFFFFh.
  const std::vector<uint32_t> keys{0xFFFFFFFF, 3, 0x80000000, 0x7FFFFFFF};
  for (uint32_t key : keys) {
    ASSERT_TRUE(builder.add(key, key == 3 ? overlayMode : fullScreenMode,
                            patterned(static_cast<uint8_t>(key)), error)) << error;
  }
  std::vector<uint8_t> index, data;
  builder.build(index, data);
  // Four records of eight bytes, a key and an offset each.
  ASSERT_EQ(index.size(), 32u);
  MemoryBytes indexBytes(index), dataBytes(data);
  ScreenDbContents contents = readScreenDbContents(indexBytes, dataBytes);
  EXPECT_TRUE(contents.sorted);
  ASSERT_EQ(contents.entries.size(), 4u);
  EXPECT_EQ(contents.entries[0].key, 3u);
  EXPECT_EQ(contents.entries[0].mode, overlayMode);
  EXPECT_EQ(contents.entries[3].key, 0xFFFFFFFFu);
  for (uint32_t key : keys) {
    IndexSearch found = searchScreenIndex(indexBytes, key);
    ASSERT_EQ(found.outcome, IndexSearch::Outcome::found);
    ScreenDataRecord record;
    ASSERT_EQ(readScreenDataRecord(dataBytes, found.offset, record), RecordRead::ok);
    VideoBuffer image{};
    decodeScreenImage(record, image);
    // The whole buffer is compared, so row 25 is stored as well, although a lookup does not draw
    // it.
    EXPECT_EQ(image, patterned(static_cast<uint8_t>(key))) << screenKeyText(key);
  }
}

TEST(ScreenDbBuilder, RefusesDuplicateKeysAndScreensThatDoNotFit) {
  ScreenDbBuilder builder;
  std::string error;
  ASSERT_TRUE(builder.add(0x02081845, fullScreenMode, patterned(1), error));
  // The key alone decides: another mode and another image do not make it a different screen.
  EXPECT_FALSE(builder.add(0x02081845, overlayMode, patterned(2), error));
  EXPECT_EQ(error, "duplicate key 02081845h");
  VideoBuffer marks = patterned(3);
  // Puts a lone FFh in every second character cell. A thousand of them at three bytes each need
  // 3000 bytes before the other characters are counted.
  for (std::size_t i = 0; i < marks.size(); i += 4) marks[i] = 0xFF;
  EXPECT_FALSE(builder.add(7, fullScreenMode, marks, error));
  EXPECT_NE(error.find("00000007h cannot be stored"), std::string::npos) << error;
  // Neither refusal left anything behind; just the first screen is held.
  EXPECT_EQ(builder.size(), 1u);
}

TEST(ScreenDbBuilder, WriteReplacesBothFiles) {
  TempDir dir;
  ScreenDbBuilder builder;
  std::string error;
  ASSERT_TRUE(builder.add(1, fullScreenMode, patterned(1), error));
  ASSERT_TRUE(builder.write(dir.file("B"), error)) << error;
  EXPECT_EQ(dir.read("B.zhi").size(), 8u);
  ASSERT_TRUE(builder.add(2, fullScreenMode, patterned(2), error));
  ASSERT_TRUE(builder.write(dir.file("B"), error)) << error;
  // The second write holds both screens, two records of eight bytes, and replaces the first index
  // rather than adding to it.
  EXPECT_EQ(dir.read("B.zhi").size(), 16u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("B.zhi.new")));
  EXPECT_FALSE(builder.write(dir.file("missing/B"), error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// An index that cannot take the new one's place (a directory of that name): the build
// is refused and the old data file stays as it was, so the pair still matches. The
// data file was once replaced before the index failed.
TEST(ScreenDbBuilder, AnIndexThatCannotBeReplacedLeavesTheOldPairWhole) {
  TempDir dir;
  dir.write("B.zhd", "old data");
  // An index cannot be put where a directory already has its name, so the write fails at that file
  // and must name it in the error.
  std::filesystem::create_directory(dir.file("B.zhi"));
  ScreenDbBuilder builder;
  std::string error;
  ASSERT_TRUE(builder.add(1, fullScreenMode, patterned(1), error));
  EXPECT_FALSE(builder.write(dir.file("B"), error));
  EXPECT_NE(error.find("B.zhi"), std::string::npos) << error;
  EXPECT_EQ(dir.readText("B.zhd"), "old data");
  // The two entries are the old data file and the directory standing in for the index.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2)
      << "no temporary file left";
}

TEST(ScreenDbBuilder, AWriteLeavesOnlyThePair) {
  TempDir dir;
  dir.write("B.zhd", "old data");
  dir.write("B.zhi", "old index");
  ScreenDbBuilder builder;
  std::string error;
  ASSERT_TRUE(builder.add(1, fullScreenMode, patterned(1), error));
  ASSERT_TRUE(builder.write(dir.file("B"), error)) << error;
  EXPECT_EQ(dir.read("B.zhi").size(), 8u);
  EXPECT_NE(dir.readText("B.zhd"), "old data");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST(ScreenKeyText, ReadsTheWaysKeysAreWritten) {
  EXPECT_EQ(parseScreenKey("02081845h"), 0x02081845u);
  EXPECT_EQ(parseScreenKey("FFFFFFFFH"), 0xFFFFFFFFu);
  EXPECT_EQ(parseScreenKey("0x1f"), 0x1Fu);
  EXPECT_EQ(parseScreenKey("4294967295"), 0xFFFFFFFFu);
  // 4294967296 and 1FFFFFFFFh are just past 32 bits and must be refused, not wrapped. A prefix or
  // suffix without digits, a sign and a trailing space are refused too.
  for (const char* bad : {"", "h", "0x", "4294967296", "1FFFFFFFFh", "12 ", "-1", "menu", "0x-1"}) {
    EXPECT_FALSE(parseScreenKey(bad)) << bad;
  }
  // Printed keys are padded to eight hex digits and end in h, a form that parseScreenKey reads
  // back.
  EXPECT_EQ(screenKeyText(0x02081845), "02081845h");
}

}  // namespace
}  // namespace dorv
