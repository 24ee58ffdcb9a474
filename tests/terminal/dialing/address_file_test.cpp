// Long numbers beside the phone file: the phone file keeps its layout byte for byte,
// and each whole address stays with its entry however the records are moved.
#include "terminal/dialing/address_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/blank_dial_table.h"
#include "support/temp_dir.h"
#include "terminal/dialing/phone_file.h"

namespace dorv {
namespace {

// Both addresses overrun the fifteen characters of the phone file's number field (29 and 35
// characters), so a test that reads them back whole shows that the address file was used.
const std::string telnetAddress = "telnet://bbs.example.org:2323";
const std::string sshAddress = "ssh://caller@board.example.net:2222";

// `dir` is declared before `phone` because members are initialised in that order and the path is
// built from the directory. Entry 1 keeps a short number, so the tests also cover an entry that
// needs no line in the address file.
struct AddressFileTest : ::testing::Test {
  TempDir dir;
  std::string phone = dir.file("DorvTerm.FON");
  DialTable table = test::blankDialTable();

  void SetUp() override {
    set(1, "Short One", "555-1234");
    set(2, "Telnet Board", telnetAddress);
    set(3, "Ssh Board", sshAddress);
  }
  void set(int n, const std::string& name, const std::string& number) {
    table.entry(n).name = name;
    table.entry(n).phoneNumber = number;
  }
  // Loads into a new table, so nothing left in `table` can pass for something read. The check is
  // an EXPECT because an ASSERT returns without a value, which a function returning a table can't
  // do.
  DialTable reread() const {
    DialTable read;
    EXPECT_EQ(readPhoneFile(phone, read), PhoneFileRead::loaded);
    return read;
  }
  // The records of the phone file in another order, as another tool that sorts it would
  // leave them.
  void reorderRecords(const std::vector<int>& order) const {
    // `order` lists old record numbers counted from 1: {3, 1, 2} puts old record 3 first. The copy
    // starts as the full file, so records beyond the list keep their place, and the address file
    // is left untouched.
    const std::vector<uint8_t> bytes = dir.read("DorvTerm.FON");
    std::vector<uint8_t> sorted(bytes);
    for (std::size_t i = 0; i < order.size(); ++i)
      std::copy_n(bytes.begin() + (order[i] - 1) * static_cast<std::ptrdiff_t>(dialEntrySize), dialEntrySize,
                  sorted.begin() + static_cast<std::ptrdiff_t>(i * dialEntrySize));
    dir.write("DorvTerm.FON", std::span<const uint8_t>(sorted));
  }
};

TEST_F(AddressFileTest, ThePhoneFileHoldsTheFirstFifteenAndTheAddressFileTheWhole) {
  ASSERT_TRUE(writePhoneFile(phone, table));
  const std::vector<uint8_t> bytes = dir.read("DorvTerm.FON");
  ASSERT_EQ(bytes.size(), phoneFileSize) << "the layout is kept";
  // Offset 21 within a record is the number's length byte, with the characters right after it. The
  // stored length is 15, the part that fits, and not the 29 of the whole address.
  const std::size_t second = dialEntrySize + 21;
  EXPECT_EQ(bytes[second], 15);
  EXPECT_EQ(std::string(bytes.begin() + second + 1, bytes.begin() + second + 16), telnetAddress.substr(0, 15));
  // The short "555-1234" gets no line. The middle column repeats what the phone file holds, which
  // lets a line be checked against its record without relying on the record's position.
  EXPECT_EQ(dir.readText("DorvTerm.ADR"),
            "# DorvTerm long addresses: name<tab>number as in the phone file<tab>whole number\n"
            "Telnet Board\ttelnet://bbs.ex\t" + telnetAddress + "\n"
            "Ssh Board\tssh://caller@bo\t" + sshAddress + "\n");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("DorvTerm.ADR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "it may name a login";

  const DialTable read = reread();
  EXPECT_EQ(read.entry(1).phoneNumber, "555-1234");
  EXPECT_EQ(read.entry(2).phoneNumber, telnetAddress);
  EXPECT_EQ(read.entry(3).phoneNumber, sshAddress);
}

TEST_F(AddressFileTest, EachAddressStaysWithItsEntryWhenAnotherToolSortsTheRecords) {
  ASSERT_TRUE(writePhoneFile(phone, table));
  // Old records 3, 1, 2 become entries 1, 2, 3, while the address lines still stand in the old
  // order. Matching by position would give the ssh board the telnet address.
  reorderRecords({3, 1, 2});
  const DialTable read = reread();
  EXPECT_EQ(read.entry(1).name, "Ssh Board");
  EXPECT_EQ(read.entry(1).phoneNumber, sshAddress);
  EXPECT_EQ(read.entry(2).phoneNumber, "555-1234");
  EXPECT_EQ(read.entry(3).phoneNumber, telnetAddress);
}

TEST_F(AddressFileTest, DeletingAndWritingOneEntryKeepTheOthersAddresses) {
  ASSERT_TRUE(writePhoneFile(phone, table));
  table.removeEntry(1);  // the telnet board is entry 1 now, the ssh board 2
  ASSERT_TRUE(writePhoneFile(phone, table));
  DialTable read = reread();
  EXPECT_EQ(read.entry(1).phoneNumber, telnetAddress);
  EXPECT_EQ(read.entry(2).phoneNumber, sshAddress);

  // Rewriting a single record must also replace its address line and carry over the line of entry
  // 2. The new number has 20 characters, so entry 1 still needs a line.
  DialEntry edited = read.entry(1);
  edited.phoneNumber = "raw://127.0.0.1:6400";
  ASSERT_TRUE(writePhoneEntry(phone, 1, edited));
  read = reread();
  EXPECT_EQ(read.entry(1).phoneNumber, "raw://127.0.0.1:6400");
  EXPECT_EQ(read.entry(2).phoneNumber, sshAddress);

  // Entry 1 becomes short and entry 2 blank, in two separate writes. The address file has to
  // survive the first, which still leaves the ssh address, and go with the second.
  edited.phoneNumber = "555-0001";
  ASSERT_TRUE(writePhoneEntry(phone, 1, edited));
  ASSERT_TRUE(writePhoneEntry(phone, 2, DialEntry::blank(DefaultLineSettings{1200, 0, 1, 8, false})));
  EXPECT_FALSE(dir.exists("DorvTerm.ADR")) << "no long number left, no address file";
  EXPECT_EQ(reread().entry(1).phoneNumber, "555-0001");
}

// A line that no longer fits its entry (another tool changed the number, two entries
// share a name, the line is damaged) gives nothing wrong.
TEST_F(AddressFileTest, LinesThatDoNotFitTheirEntryAreLeftOut) {
  set(4, "Telnet Board", "telnet://bbs.example.org:2424");
  ASSERT_TRUE(writePhoneFile(phone, table));
  // Entries 2 and 4 share both name and first fifteen characters, so just the order of their lines
  // tells them apart. The appended lines lack tabs, repeat the key of entry 3 with a number that
  // doesn't start with it, are empty, or have empty columns.
  std::string lines = dir.readText("DorvTerm.ADR");
  lines += "no tabs at all\nSsh Board\tssh://caller@bo\tssh://other\n\nTwin\t\t\n";
  dir.write("DorvTerm.ADR", lines);
  DialTable read = reread();
  EXPECT_EQ(read.entry(2).phoneNumber, telnetAddress);
  EXPECT_EQ(read.entry(4).phoneNumber, "telnet://bbs.example.org:2424") << "alike entries take their lines in order";

  DialEntry changed = read.entry(3);
  changed.phoneNumber = "555-9999";
  std::vector<uint8_t> bytes = dir.read("DorvTerm.FON");
  const DialEntryBytes record = changed.encode();
  std::copy(record.begin(), record.end(), bytes.begin() + 2 * static_cast<std::ptrdiff_t>(dialEntrySize));
  dir.write("DorvTerm.FON", std::span<const uint8_t>(bytes));
  EXPECT_EQ(reread().entry(3).phoneNumber, "555-9999");
}

// The last path has a dot in its directory but none in the file name: that dot must not be taken
// for an extension, so ".ADR" is appended.
TEST(AddressFilePath, TakesThePlaceOfTheExtensionInItsCase) {
  EXPECT_EQ(addressFilePath("dir/DorvTerm.FON"), "dir/DorvTerm.ADR");
  EXPECT_EQ(addressFilePath("dir/boards.fon"), "dir/boards.adr");
  EXPECT_EQ(addressFilePath("dir.x/boards"), "dir.x/boards.ADR");
}

}  // namespace
}  // namespace dorv
