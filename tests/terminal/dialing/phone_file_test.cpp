// Directory entries as the phone file lays them out, the file itself, and the table's
// rules for empty entries, deletes and saved tags.
#include "terminal/dialing/phone_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "terminal/dialing/dial_table.h"

namespace dorv {
namespace {

// Gives the fields non-empty text and nonzero numbers, so that one lost in encoding or decoding
// shows up when the entry is compared after a round trip.
DialEntry sample() {
  DialEntry e;
  e.name = "Tango";
  e.phoneNumber = "555-1234";
  e.dataFile = "LOOPBACK";
  e.password = "secret";
  e.memo = "the demo board";
  e.tagged = 1;
  e.baudRate = 9600;
  e.logOnScript = "LOGON";
  e.parity = 2;
  e.dataBits = 7;
  e.stopBits = 2;
  e.autoBaud = true;
  return e;
}

// Reads a text field stored as a length byte followed by its characters: for Tango at offset 0,
// b[0] is 5 and the text is bytes 1 to 5. The length is taken as it stands, so this suits only
// records that encode has made.
std::string field(const DialEntryBytes& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), b[at]);
}

// Pins the layout on disk, which existing phone files depend on. A text field takes one length
// byte plus its room, so the name with room for 20 fills bytes 0 to 20 and the number starts at
// 21. The baud rate takes two bytes: 9600 is 0x2580, stored as 0x80 and then 0x25. The last field
// is byte 154, which makes a record 155 bytes long.
TEST(DialEntryRecord, FieldsAtTheirOffsets) {
  const DialEntryBytes b = sample().encode();
  EXPECT_EQ(field(b, 0), "Tango");
  EXPECT_EQ(field(b, 21), "555-1234");
  EXPECT_EQ(field(b, 37), "LOOPBACK");
  EXPECT_EQ(field(b, 46), "secret");
  EXPECT_EQ(field(b, 62), "the demo board");
  EXPECT_EQ(b[83], 1);
  EXPECT_EQ(b[84], 0x80);  // 9600 little-endian
  EXPECT_EQ(b[85], 0x25);
  EXPECT_EQ(field(b, 86), "LOGON");
  EXPECT_EQ(b[151], 2);
  EXPECT_EQ(b[152], 7);
  EXPECT_EQ(b[153], 2);
  EXPECT_EQ(b[154], 1);
  EXPECT_EQ(DialEntry::decode(b), sample());
}

// The limits hold in both directions. Encoding cuts 30 characters to the name's 20 and 70 to the
// script's 64; decoding brings a stored length of 200 down to the 15 characters the phone number
// has room for, so it does not run on into the next field.
TEST(DialEntryRecord, LongTextIsCutToItsFieldAndABadLengthToItsRoom) {
  DialEntry e;
  e.name = std::string(30, 'n');
  e.logOnScript = std::string(70, 's');
  DialEntryBytes b = e.encode();
  EXPECT_EQ(b[0], 20);
  EXPECT_EQ(b[86], 64);
  b[21] = 200;  // a length past the field's room, from a damaged file
  EXPECT_EQ(DialEntry::decode(b).phoneNumber.size(), 15u);
  EXPECT_EQ(DialEntry::decode(b).name, std::string(20, 'n'));
}

TEST(DialEntryRecord, EmptyMeansTheSixStrings) {
  // Starts from non-default line settings and adds a tag, so the entry is full of numbers and
  // still has to count as empty.
  DialEntry e = DialEntry::blank(DefaultLineSettings{2400, 1, 2, 7, true});
  e.tagged = 1;
  EXPECT_TRUE(isEmptyEntry(e)) << "numbers and the tag do not count";
  e.logOnScript = "X";
  EXPECT_FALSE(isEmptyEntry(e)) << "a script alone makes an entry";
  // Goes through the other five strings by pointer to member, with a fresh entry each time, so
  // that each one alone is shown to make the entry count as used.
  for (auto member : {&DialEntry::name, &DialEntry::phoneNumber, &DialEntry::dataFile, &DialEntry::password,
                      &DialEntry::memo}) {
    DialEntry one;
    one.*member = "x";
    EXPECT_FALSE(isEmptyEntry(one));
  }
}

// Builds a file image of any size. The whole image is first filled with a running pattern, then as
// many whole records as fit are laid over it, up to dialLimit. With 15600 bytes the 100 records
// end at 15500 and the last 100 bytes keep the pattern, which lets a test see whether they were
// touched.
std::vector<uint8_t> phoneBytes(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  for (std::size_t n = 0; n * dialEntrySize + dialEntrySize <= size && n < dialLimit; ++n) {
    DialEntry e = sample();
    e.name = "BBS " + std::to_string(n + 1);
    const DialEntryBytes record = e.encode();
    std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(n * dialEntrySize));
  }
  return bytes;
}

struct SizeCase {
  std::size_t size;
  PhoneFileRead read;
};

// A hundred records of 155 bytes make 15500, and that is the least a file may have. One byte less
// is refused, while bytes past the records are accepted and ignored.
TEST(PhoneFile, OnlyAFileOfAHundredWholeRecordsIsRead) {
  const SizeCase cases[] = {
      {0, PhoneFileRead::wrongFormat},
      {155, PhoneFileRead::wrongFormat},
      {15499, PhoneFileRead::wrongFormat},
      {15500, PhoneFileRead::loaded},
      {15600, PhoneFileRead::loaded},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::vector<uint8_t> bytes = phoneBytes(c.size);
    dir.write("X.FON", bytes);
    DialTable table;
    // A mark to show that a refused file leaves the table as it was; a loaded one must replace it.
    table.entry(1).name = "kept";
    EXPECT_EQ(readPhoneFile(dir.file("X.FON"), table), c.read) << c.size;
    EXPECT_EQ(dir.read("X.FON"), bytes) << c.size << ": the file is not changed";
    if (c.read == PhoneFileRead::loaded) {
      EXPECT_EQ(table.entry(1).name, "BBS 1");
      EXPECT_EQ(table.entry(100).name, "BBS 100");
    } else {
      EXPECT_EQ(table.entry(1).name, "kept") << c.size;
    }
  }
}

TEST(PhoneFile, AMissingFileIsToldApart) {
  TempDir dir;
  DialTable table;
  EXPECT_EQ(readPhoneFile(dir.file("NONE.FON"), table), PhoneFileRead::missing);
  EXPECT_FALSE(dir.exists("NONE.FON"));
}

TEST(PhoneFile, ANewFileIsTheOwnersOnly) {
  TempDir dir;
  DialTable table;
  table.entry(3) = sample();
  // The scratch entry lies outside the hundred that are stored. It is given a name here so that
  // writing it by mistake would show in the file's size or in the table read back.
  table.entry(scratchEntry).name = "never written";
  ASSERT_TRUE(writePhoneFile(dir.file("NEW.FON"), table));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("NEW.FON").c_str(), &st), 0);
  // The mask drops the file type bits that stat puts in the same number and leaves the
  // permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::vector<uint8_t> bytes = dir.read("NEW.FON");
  ASSERT_EQ(bytes.size(), phoneFileSize);
  DialTable back;
  ASSERT_EQ(readPhoneFile(dir.file("NEW.FON"), back), PhoneFileRead::loaded);
  EXPECT_EQ(back.entry(3), sample());
  EXPECT_TRUE(isEmptyEntry(back.entry(scratchEntry)));
}

TEST(PhoneFile, AFullRewriteDropsBytesPastTheRecordsAndKeepsThePermissions) {
  TempDir dir;
  dir.write("X.FON", phoneBytes(15600));
  ::chmod(dir.file("X.FON").c_str(), 0640);
  DialTable table;
  ASSERT_EQ(readPhoneFile(dir.file("X.FON"), table), PhoneFileRead::loaded);
  ASSERT_TRUE(writePhoneFile(dir.file("X.FON"), table));
  // The file had 15600 bytes, so a rewrite that only wrote over the front would leave the last 100
  // in place.
  EXPECT_EQ(dir.read("X.FON").size(), phoneFileSize);
  struct stat st {};
  ::stat(dir.file("X.FON").c_str(), &st);
  // The mode differs from the 0600 a new file gets, so this shows that the old permissions were
  // carried over and not set afresh.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(PhoneFile, AFileThatMayNotBeWrittenIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  const std::vector<uint8_t> bytes = phoneBytes(15500);
  dir.write("RO.FON", bytes);
  ::chmod(dir.file("RO.FON").c_str(), 0400);
  DialTable table;
  // The directory itself is still writable, and POSIX lets a file be replaced by a rename without
  // regard to that file's own mode. Both writers therefore have to respect the read-only mode
  // themselves if they work through a temporary file.
  EXPECT_FALSE(writePhoneFile(dir.file("RO.FON"), table));
  EXPECT_FALSE(writePhoneEntry(dir.file("RO.FON"), 1, sample()));
  EXPECT_EQ(dir.read("RO.FON"), bytes);
}

TEST(PhoneFile, OneEntryIsWrittenOverItsRecordOnly) {
  TempDir dir;
  const std::vector<uint8_t> bytes = phoneBytes(15600);
  dir.write("X.FON", bytes);
  DialEntry e = sample();
  e.name = "Edited";
  // Entries count from 1 and records from 0, so entry 42 is record 41 and starts at byte 41 * 155
  // = 6355.
  ASSERT_TRUE(writePhoneEntry(dir.file("X.FON"), 42, e));
  std::vector<uint8_t> expected = bytes;
  const DialEntryBytes record = e.encode();
  std::copy(record.begin(), record.end(), expected.begin() + 41 * 155);
  EXPECT_EQ(dir.read("X.FON"), expected) << "the rest, and the bytes past the records, stay";
  EXPECT_FALSE(writePhoneEntry(dir.file("MISSING.FON"), 1, e));
  EXPECT_FALSE(dir.exists("MISSING.FON")) << "a missing file is not created by an edit";
}

TEST(PhoneFile, NoTemporaryFileIsLeftBehind) {
  TempDir dir;
  DialTable table;
  ASSERT_TRUE(writePhoneFile(dir.file("A.FON"), table));
  ASSERT_TRUE(writePhoneEntry(dir.file("A.FON"), 5, sample()));
  int files = 0;
  // Counts whatever is in the directory after both kinds of write, so a leftover under any name
  // would make it more than one.
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

// A slash is added only when the directory is not empty and does not already end in a slash, a
// backslash or a colon. The backslash in the dos case is kept as it is, not turned round.
TEST(PhoneFile, PathsJoinWithTheHostsSeparator) {
  const struct {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"", "X.FON", "X.FON"},      {"phones", "X.FON", "phones/X.FON"}, {"phones/", "X.FON", "phones/X.FON"},
      {"C:", "X.FON", "C:X.FON"},  {"dos\\", "X.FON", "dos\\X.FON"},    {"/", "X.FON", "/X.FON"},
  };
  for (const auto& c : cases) EXPECT_EQ(joinPath(c.directory, c.name), c.joined) << c.directory;
}

TEST(PhoneFile, AnExistingFileIsFoundWhateverItsCase) {
  TempDir dir;
  dir.write("dorvterm.fon", "x");
  // The name comes back as it is spelled on the disk. When nothing matches, as with Other, the
  // path is made from the given name and an upper-case .FON.
  EXPECT_EQ(phoneFilePath(dir.path(), "DorvTerm"), dir.file("dorvterm.fon"));
  EXPECT_EQ(phoneFilePath(dir.path(), "Other"), dir.file("Other.FON"));
  EXPECT_EQ(phoneFilePath(dir.path() + "\\", "Other"), dir.file("Other.FON")) << "a stored \"\\\" reads as \"/\"";
}

// Fills entries 1 to used and leaves the rest empty. The number is in both the name and the
// script, so an entry that has moved can still be recognised.
DialTable numbered(int used) {
  DialTable t;
  for (int n = 1; n <= used; ++n) {
    t.entry(n).name = "BBS " + std::to_string(n);
    t.entry(n).logOnScript = "S" + std::to_string(n);
    t.entry(n).baudRate = 2400;
  }
  return t;
}

TEST(DialTableRules, DeletingClosesTheGap) {
  DialTable t = numbered(7);
  t.entry(7).tagged = 1;
  // Entries 6 and 7 move up to 5 and 6, and the old place of the last one is emptied; without
  // that, BBS 7 would be there twice.
  t.removeEntry(5);
  EXPECT_EQ(t.entry(4).name, "BBS 4");
  EXPECT_EQ(t.entry(5).name, "BBS 6");
  EXPECT_EQ(t.entry(6).name, "BBS 7");
  EXPECT_EQ(t.entry(6).tagged, 1) << "the tag moves with its entry";
  EXPECT_TRUE(isEmptyEntry(t.entry(7)));
  EXPECT_EQ(t.firstEmptyOrLast(), 7);

  // Deleting the last entry of a full table has nothing to move up, so the entry must be cleared
  // by itself. The tag is checked apart because isEmptyEntry does not look at it.
  DialTable full = numbered(100);
  full.entry(100).tagged = 1;
  full.removeEntry(100);
  EXPECT_TRUE(isEmptyEntry(full.entry(100)));
  EXPECT_TRUE(full.entry(100).logOnScript.empty());
  EXPECT_EQ(full.entry(100).tagged, 0);
  EXPECT_EQ(full.entry(99).name, "BBS 99");
}

// A full table gives 100, the same answer as when entry 100 is the first empty one, so a caller
// that must not overwrite has to check the entry as well.
TEST(DialTableRules, TheFirstEmptyEntry) {
  EXPECT_EQ(numbered(0).firstEmptyOrLast(), 1);
  EXPECT_EQ(numbered(3).firstEmptyOrLast(), 4);
  EXPECT_EQ(numbered(100).firstEmptyOrLast(), 100);
}

TEST(DialTableRules, SavedTagsGoBothWays) {
  DialTable t = numbered(10);
  t.entry(3).tagged = 1;
  t.entry(100).tagged = 1;
  SavedTags saved;
  saved.takeFrom(t);
  t.untagAll();
  EXPECT_FALSE(t.anyTagged());
  saved.giveTo(t);
  EXPECT_EQ(t.entry(3).tagged, 1);
  EXPECT_EQ(t.entry(100).tagged, 1);
  saved.clear();
  // Giving back cleared tags takes the tags of 3 and 100 away again: giveTo sets the table to what
  // was saved and does not merely add to it.
  saved.giveTo(t);
  EXPECT_FALSE(t.anyTagged());
}

}  // namespace
}  // namespace dorv
