/*
 * Exercises loadTranslationTables and saveTranslationTable on real files in a temporary directory
 * made afresh for each case. Loading is checked for incomplete and overlong files, for names in
 * another case and for a directory without files. Saving is checked by loading the result back and
 * by the failure code for a directory that does not exist. Byte patterns that differ from the
 * identity show whether a file was really used.
 */
#include "terminal/translate/translation_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace dorv {
namespace {

// Values wrap at 256: with start 7, index 248 holds 255 and index 249 holds 0. A start other than
// 0 keeps the table from equalling the identity.
std::string tableBytes(std::size_t size, uint8_t start) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(start + i);
  return bytes;
}

bool isIdentity(const TranslationTable& table) {
  for (int i = 0; i < 256; ++i)
    if (table.entry(static_cast<uint8_t>(i)) != i) return false;
  return true;
}

TEST(TranslationFiles, ATableFileCountsOnlyWhenItHoldsAllEntries) {
  struct Case {
    const char* name;
    std::size_t size;  // 0: no file
    bool loaded;
  };
  const Case cases[] = {
      {"no file", 0, false},
      {"255 bytes are ignored", 255, false},
      {"exactly 256", 256, true},
      {"a longer file's first 256 count", 300, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.size > 0) dir.write("Dorvkeym.out", tableBytes(c.size, 7));
    ByteTable incoming, outgoing;
    outgoing.setEntry(1, 99);  // loading starts from the identity
    loadTranslationTables(dir.path(), incoming, outgoing);
    EXPECT_TRUE(isIdentity(incoming));
    if (c.loaded) {
      EXPECT_EQ(outgoing.entry(0), 7);
      // 7 + 255 is 262, which wraps to 6 in a byte, so the cast is needed for the comparison.
      EXPECT_EQ(outgoing.entry(255), static_cast<uint8_t>(7 + 255));
    } else {
      EXPECT_TRUE(isIdentity(outgoing));
    }
  }
}

TEST(TranslationFiles, NamesAreFoundWhateverTheirCase) {
  TempDir dir;
  dir.write("DORVKEYM.IN", tableBytes(256, 1));
  // Only the incoming file exists here, so the outgoing table must come out as the identity.
  ByteTable incoming, outgoing;
  loadTranslationTables(dir.path(), incoming, outgoing);
  EXPECT_EQ(incoming.entry(0), 1);
  EXPECT_TRUE(isIdentity(outgoing));
}

TEST(TranslationFiles, SavedTablesAreLoadedBack) {
  TempDir dir;
  ByteTable incoming, outgoing;
  incoming.setEntry('a', 'b');
  outgoing.setEntry(19, 65);
  ASSERT_EQ(saveTranslationTable(dir.path(), "INCOMING", incoming), TableSaveResult::saved);
  ASSERT_EQ(saveTranslationTable(dir.path(), "OUTGOING", outgoing), TableSaveResult::saved);
  EXPECT_EQ(dir.read("Dorvkeym.in").size(), 256u);
  EXPECT_EQ(dir.read("Dorvkeym.out").size(), 256u);
  ByteTable in2, out2;
  loadTranslationTables(dir.path(), in2, out2);
  EXPECT_EQ(in2.entries(), incoming.entries());
  EXPECT_EQ(out2.entries(), outgoing.entries());
  // Exactly two directory entries may remain, so a save that left a helper file behind would fail
  // here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(TranslationFiles, ASaveThatCannotCreateItsFileSaysSo) {
  TempDir dir;
  ByteTable table;
  // The directory "missing" is never created, so the save has nowhere to put its file.
  EXPECT_EQ(saveTranslationTable(dir.file("missing"), "INCOMING", table), TableSaveResult::cannotCreate);
}

}  // namespace
}  // namespace dorv
