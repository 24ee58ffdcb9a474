// The directory screen on fake parts: its file handling, views, keys, editing,
// deleting, fast search, printing, Load and Create, and the dials it hands on.
#include "terminal/dialing/dialing_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dialing_rig.h"
#include "support/temp_dir.h"
#include "terminal/dialing/phone_file.h"
#include "terminal/dialogs/file_search.h"

namespace dorv {
namespace {

constexpr KeyWord altT = keys::alt(0x14), altZ = keys::alt(0x2C);

// Fixture that opens the real directory screen on the scripted keys, screen and phone line of
// DialRig. The base is built before the members, and the members in declared order, so chooser
// finds search, and directoryScreen finds chooser and ports, already built; keep that order.
struct DirectoryTest : ::testing::Test, testing::DialRig {
  TempDir dir;
  DiskFileSearch search;
  FileChooser chooser{windows, search};
  PortsConfig ports;
  DialingDirectory directoryScreen{windows, widgets, chooser, engine, config, lineDefaults, directory, ports};

  // The phone files go to a temporary directory, and the short dial time without a pause keeps an
  // unanswered call down to a few seconds. Screens are recorded from the start because
  // shownAtKey() reads them back afterwards.
  DirectoryTest() {
    config.phoneDirPath = dir.path();
    config.defaultPhoneFile = "DorvTerm";
    config.dialTime = 2;
    config.redialPause = 0;
    keys.recordScreens(screen);
  }

  std::string path(const std::string& name = "DorvTerm") const { return dir.file(name + ".FON"); }

  // A phone file whose first used entries are "BBS 1" .. "BBS n".
  void writeFile(int used, const std::string& name = "DorvTerm") {
    DialTable t;
    // Entries above used stay as DialTable made them, so used + 1 is the first empty one. Numbers
    // keep four digits after the dash up to 99: 7 gives 555-0007 and 10 gives 555-0010.
    for (int n = 1; n <= used; ++n) {
      t.entry(n).name = "BBS " + std::to_string(n);
      t.entry(n).phoneNumber = "555-" + std::string(n < 10 ? "000" : "00") + std::to_string(n);
      t.entry(n).password = "pw" + std::to_string(n);
      t.entry(n).memo = "memo " + std::to_string(n);
    }
    // A failed ASSERT leaves this helper but not the test that called it, which then runs on
    // without its file.
    ASSERT_TRUE(writePhoneFile(path(name), t));
  }
  DialTable fileTable(const std::string& name = "DorvTerm") const {
    DialTable t;
    EXPECT_EQ(readPhoneFile(path(name), t), PhoneFileRead::loaded);
    return t;
  }

  // Runs one whole visit to the directory. Keys queued earlier with keys.now() are taken first, so
  // a test can queue its input and end with run({keys::esc}). The script has to lead out of the
  // screen, by Esc or by a connection.
  DialRunResult run(std::string_view typed) {
    keys.now(typed);
    return directoryScreen.openDialingDirectory();
  }
  DialRunResult run(std::initializer_list<KeyWord> words) {
    for (KeyWord w : words) keys.now(w);
    return directoryScreen.openDialingDirectory();
  }

  // A row of the screen inside the directory window (corner at column 3, row 4).
  std::string at(int x, int y, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) out += static_cast<char>(screen.charAt(2 + x + i, 3 + y));
    return out;
  }
  // The screen as it was when the k-th key was taken.
  std::string shownAtKey(std::size_t k, int x, int y, int length) const {
    const std::string& s = keys.screens.at(k);
    // A recorded screen is one string with an extra character after each row, hence screenColumns
    // + 1. Window position x 3, y 2 is screen column 5, row 5, which gives offset 4 *
    // (screenColumns + 1) + 4.
    return s.substr(static_cast<std::size_t>((3 + y - 1) * (screenColumns + 1) + (2 + x - 1)),
                    static_cast<std::size_t>(length));
  }
};

TEST_F(DirectoryTest, AMissingFileIsCreatedWithEmptyEntriesForItsOwnerOnly) {
  lineDefaults = {2400, 2, 2, 7, true};
  // The first Esc answers the notice about the new file, the second leaves the directory that
  // opens after it.
  const DialRunResult result = run({keys::esc, keys::esc});
  EXPECT_FALSE(result.connected());
  EXPECT_TRUE(keys.seen("[ NO DIAL FILE ]"));
  EXPECT_TRUE(keys.seen("Creating Directory"));
  EXPECT_TRUE(keys.seen("<ESC> To Continue"));
  ASSERT_TRUE(dir.exists("DorvTerm.FON"));
  // Zeroed so that a failed stat() leaves mode 0 and the permission check below fails.
  struct stat st {};
  ::stat(path().c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const DialTable t = fileTable();
  // Entry 100 counts as empty although it carries the line defaults, so emptiness does not depend
  // on the line settings. Entries 1, 50 and 100 sample the start, middle and end of the table.
  EXPECT_TRUE(isEmptyEntry(t.entry(100)));
  EXPECT_EQ(t.entry(1).baudRate, 2400);
  EXPECT_EQ(t.entry(100).parity, 2);
  EXPECT_EQ(t.entry(50).dataBits, 7);
  EXPECT_TRUE(t.entry(1).autoBaud);
  EXPECT_TRUE(keys.empty());
}

TEST_F(DirectoryTest, AFileThatCannotBeCreatedIsReported) {
  // Missing parent directories make the creation fail whatever rights the user has; a read-only
  // directory would not stop root.
  config.phoneDirPath = dir.file("no/such/directory");
  const DialRunResult result = run({keys::esc});
  EXPECT_FALSE(result.connected());
  EXPECT_TRUE(keys.seen("Can Not Create File !"));
  EXPECT_TRUE(keys.empty()) << "back to the terminal after the one Esc";
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(DirectoryTest, AShortFileIsAWrongDialFileAndStaysAsItIs) {
  std::string bytes(15499, 'x');
  dir.write("DorvTerm.FON", bytes);
  run({keys::esc});
  EXPECT_TRUE(keys.seen("[ WRONG DIAL FILE ]"));
  EXPECT_TRUE(keys.seen("               Can Not Read File"));
  EXPECT_TRUE(keys.seen("Try To Convert It Using DorvDDir To Version 1.21"));
  EXPECT_TRUE(keys.seen("               <ESC> To Continue"));
  // The refused file must keep its bytes: an empty directory written over it would destroy entries
  // that a conversion could still save.
  EXPECT_EQ(dir.readText("DorvTerm.FON"), bytes);
  EXPECT_TRUE(keys.empty());
}

TEST_F(DirectoryTest, TheScreenItsViewsAndTheBar) {
  writeFile(3);
  // Three T keys and the Esc give four recorded screens. Screen k shows the state before key k
  // acts: 0 is view 1, 1 is view 2, 2 is view 3, and 3 is view 1 again.
  keys.now("TTT");
  run({keys::esc});
  ASSERT_EQ(keys.screens.size(), 4u);
  auto expectShown = [&](std::size_t k, int x, int y, const std::string& text) {
    EXPECT_EQ(shownAtKey(k, x, y, static_cast<int>(text.size())), text) << "key " << k << " row " << y;
  };
  const std::string sp20(20, ' ');
  EXPECT_TRUE(keys.seen("[ DIALING DIRECTORY ]"));
  expectShown(0, 3, 2, std::string(directoryHeading(1)));
  expectShown(0, 3, 3,
              "    1  BBS 1" + std::string(15, ' ') + " 555-0001" + std::string(7, ' ') + " memo 1" +
                  std::string(14, ' '));
  expectShown(0, 3, 6, "    4  " + sp20);
  expectShown(0, 3, 12, "   10  " + sp20);
  expectShown(0, 2, 14, " Phone File: DorvTerm");
  expectShown(0, 2, 16, " <\x18> <\x19> - Move     <Enter> - Dial    <Space Bar> - Tag");
  expectShown(0, 2, 17, " <T> - Toggle  <E> - Edit  <D> - Delete  <ESC> - Finish");
  expectShown(0, 2, 18, " <L> - Load File  <C> - Create New File  <1..9> - By Number");
  expectShown(0, 2, 19, " <P> - Print Dialing Dir  <U> - Untag All  <Alt + A..Z> - Fast Search");
  expectShown(1, 3, 2, std::string(directoryHeading(2)));
  // The fields start at x 10, behind the entry number. The password takes 16 columns and a space,
  // the empty data file 8 and four spaces, so the speed stands at offset 29. 1200, N81 and No are
  // what DialEntry starts with.
  expectShown(1, 10, 3, "pw1" + std::string(14, ' ') + std::string(12, ' ') + "1200   N81      No         ");
  expectShown(2, 3, 2, std::string(directoryHeading(3)));
  expectShown(3, 3, 2, std::string(directoryHeading(1)));
  // The bar's fields are in the select colours, the rest of its row in the window's.
  auto attr = [&](int x, int y) {
    return static_cast<uint8_t>(keys.attributes[0][static_cast<std::size_t>((3 + y - 1) * screenColumns + 2 + x - 1)]);
  };
  // The fields are 57 columns wide, from x 10 to 66, so the first two checks hold both ends of the
  // bar; x 5 lies in the entry number, outside it.
  EXPECT_EQ(attr(10, 3), windows.palette().select());
  EXPECT_EQ(attr(66, 3), windows.palette().select());
  EXPECT_EQ(attr(5, 3), windows.palette().normal());
  EXPECT_EQ(attr(10, 4), windows.palette().normal());
  EXPECT_EQ(attr(3, 2), windows.palette().capital());
  EXPECT_EQ(attr(15, 14), windows.palette().select());
}

TEST(DirectoryRows, TheFieldsOfEachView) {
  DialEntry e;
  e.name = "Tango";
  e.phoneNumber = "555-1234";
  e.memo = "demo";
  e.password = "secret";
  e.dataFile = "LOOPBACK";
  e.baudRate = 300;
  // Parity 2 is even, so with 7 data bits and 1 stop bit the row shows E71.
  e.parity = 2;
  e.dataBits = 7;
  e.stopBits = 1;
  e.autoBaud = true;
  e.logOnScript = "LONGSCRIPTNAME";
  EXPECT_EQ(directoryRowFields(e, 1), "Tango                555-1234        demo                ");
  EXPECT_EQ(directoryRowFields(e, 2),
            "secret" + std::string(10, ' ') + " LOOPBACK    300    E71      Yes" + std::string(9, ' '));
  // The script name is cut to 8 characters and the rest is blank: 8 + 49 = 57, as wide as the
  // fields of the other views.
  EXPECT_EQ(directoryRowFields(e, 3), "LONGSCRI" + std::string(49, ' '));
  e.baudRate = 9600;
  e.autoBaud = false;
  EXPECT_EQ(directoryRowFields(e, 2).substr(29), "9600   E71      No " + std::string(9, ' '));
  for (int view = 1; view <= 3; ++view) EXPECT_EQ(directoryHeading(view).size(), 65u);
}

struct MoveCase {
  const char* what;
  std::vector<KeyWord> keys;
  // The entry number and, in barRow, the bar's row in the ten-row list both count from 1, so the
  // top entry shown is current - barRow + 1.
  int current;
  int barRow;
};

// With 25 used entries, entry 26 is the limit. End puts it in row 10 with 17 at the top, and PgUp
// from there gives 26 - 10 = 16 in row 1. PgDn goes from 1 to 11 and 21, and is then held at 26
// instead of 31.
TEST_F(DirectoryTest, TheBarMovesAndStopsOnTheFirstEmptyEntry) {
  writeFile(25);
  const MoveCase cases[] = {
      {"Down", {keys::down}, 2, 2},
      {"Up at the top", {keys::up}, 1, 1},
      {"Down past the bottom row scrolls", {keys::pgDn, keys::down, keys::down}, 13, 3},
      {"End", {keys::end}, 26, 10},
      {"Down on the first empty entry", {keys::end, keys::down}, 26, 10},
      {"PgDn stops at the first empty entry", {keys::pgDn, keys::pgDn, keys::pgDn}, 26, 1},
      {"PgUp", {keys::end, keys::pgUp}, 16, 1},
      {"Home", {keys::end, keys::home}, 1, 1},
      {"Up scrolls at the top row", {keys::pgDn, keys::up}, 10, 1},
      {"Space tags and moves down", {' '}, 2, 2},
  };
  for (const auto& c : cases) {
    // The view outlives an opening, so without the reset a case would start where the one before
    // it stopped.
    directory.view.reset();
    for (KeyWord k : c.keys) keys.now(k);
    run({keys::esc});
    EXPECT_EQ(directory.view.current, c.current) << c.what;
    EXPECT_EQ(directory.view.barRow, c.barRow) << c.what;
  }
  EXPECT_EQ(directory.savedTags.tags[0], 1);
}

TEST_F(DirectoryTest, EndWithThreeEntriesStopsOnTheFourth) {
  writeFile(3);
  run({keys::end, keys::down, keys::esc});
  // Entry 4 is the first empty one. The list is too short to fill ten rows, so End leaves the bar
  // in row 4.
  EXPECT_EQ(directory.view.current, 4);
  EXPECT_EQ(directory.view.barRow, 4);
}

TEST_F(DirectoryTest, TagsLastAcrossOpeningsAndGoWithAnotherFile) {
  writeFile(5);
  writeFile(2, "OTHER");
  run({keys::down, ' ', keys::esc});
  EXPECT_EQ(directory.savedTags.tags[1], 1);
  run({'U', keys::esc});
  EXPECT_EQ(directory.savedTags.tags[1], 0) << "U untags all";
  // Home is needed because the view still stands on entry 3, where Space left it in the first run.
  run({keys::home, keys::down, ' ', keys::esc});
  run({keys::esc});
  EXPECT_EQ(directory.table.entry(2).tagged, 1) << "the tag came back from the saved tags";
  EXPECT_EQ(directory.view.current, 3) << "and so did the view";
  keys.now("C");
  keys.now("OTHER\r");
  run({keys::esc});
  EXPECT_EQ(config.defaultPhoneFile, "OTHER");
  EXPECT_FALSE(directory.table.anyTagged());
  EXPECT_EQ(directory.view.current, 1);
  EXPECT_EQ(directory.table.entry(2).name, "BBS 2");
  EXPECT_TRUE(isEmptyEntry(directory.table.entry(3))) << "the existing file was opened, not overwritten";
  EXPECT_FALSE(keys.seen("[ NO DIAL FILE ]"));
}

TEST_F(DirectoryTest, CreateAndLoad) {
  writeFile(3);
  writeFile(2, "OTHER");
  // Create with a new name: the file is made with 100 empty entries.
  run({'c', 'N', 'E', 'W', 'O', 'N', 'E', keys::enter, keys::esc, keys::esc});
  EXPECT_TRUE(keys.seen("[ CREATE PHONE FILE ]"));
  EXPECT_TRUE(keys.seen("[ NO DIAL FILE ]"));
  EXPECT_EQ(config.defaultPhoneFile, "NEWONE");
  EXPECT_EQ(dir.read("NEWONE.FON").size(), phoneFileSize);
  // Load, the chooser cancelled: DorvTerm.
  run({'L', keys::esc, keys::esc});
  EXPECT_TRUE(keys.seen("[ Choose Dir ]"));
  // Cancelling does not keep NEWONE, the file open until then, but goes back to the name DorvTerm.
  EXPECT_EQ(config.defaultPhoneFile, "DorvTerm");
  EXPECT_EQ(directory.table.entry(3).name, "BBS 3");
  // Load, a file chosen.
  run({'l', keys::down, keys::enter, keys::esc});
  EXPECT_EQ(config.defaultPhoneFile, "NEWONE");
  EXPECT_TRUE(isEmptyEntry(directory.table.entry(1)));
  EXPECT_TRUE(keys.empty());
}

TEST_F(DirectoryTest, DeleteClosesTheGapAndIsWrittenOnLeaving) {
  writeFile(7);
  // Four Downs reach entry 5. The x is neither yes nor no and leaves the question open, so the y
  // answers it. Entries 6 and 7 then move to 5 and 6, and 7 becomes empty.
  run({keys::down, keys::down, keys::down, keys::down, 'D', 'x', 'y', keys::esc});
  EXPECT_TRUE(keys.seen("[ Delete ]"));
  EXPECT_TRUE(keys.seen("Delete this entry ? (Y/N)"));
  const DialTable t = fileTable();
  EXPECT_EQ(t.entry(4).name, "BBS 4");
  EXPECT_EQ(t.entry(5).name, "BBS 6");
  EXPECT_EQ(t.entry(6).name, "BBS 7");
  EXPECT_TRUE(isEmptyEntry(t.entry(7)));
  // The view still stands on entry 5, so Del asks about BBS 6, which has moved there.
  run({keys::del, 'n', keys::esc});
  EXPECT_EQ(fileTable().entry(5).name, "BBS 6") << "N keeps it";
}

TEST_F(DirectoryTest, EditingStoresTheStringsAndWritesTheRecord) {
  writeFile(3);
  keys.now("E");
  // Typing replaces the old name: the result is Tiger, not BBS 1Tiger. The first Enter ends the
  // name, and the other five pass over the remaining text fields unchanged.
  keys.now("Tiger\r\r\r\r\r\r");
  keys.now({keys::down, keys::enter});            // 2400
  // Esc in one of these lists keeps the old value and goes on to the next list; it does not cancel
  // the edit.
  keys.now({keys::esc, keys::esc, keys::esc});    // parity, data bits, stop bits kept
  keys.now({keys::enter});                        // autobaud stays No
  run({keys::esc});
  EXPECT_TRUE(keys.seen("[ EDIT ]"));
  EXPECT_TRUE(keys.seen("[BAUD]"));
  EXPECT_TRUE(keys.seen("[AUTOBAUD]"));
  const DialTable t = fileTable();
  EXPECT_EQ(t.entry(1).name, "Tiger");
  EXPECT_EQ(t.entry(1).phoneNumber, "555-0001");
  EXPECT_EQ(t.entry(1).baudRate, 2400);
  EXPECT_FALSE(t.entry(1).autoBaud);
  EXPECT_EQ(t.entry(2).name, "BBS 2");
}

TEST_F(DirectoryTest, ABlankEditKeepsTheStringsButTakesTheChoices) {
  writeFile(3);
  keys.now("e");
  // Each of the six fields emptied with Backspace.
  for (const char* value : {"BBS 1", "555-0001", "", "pw1", "memo 1", ""}) {
    for (std::size_t i = 0; i < std::string_view(value).size(); ++i) keys.now(keys::backspace);
    keys.now('\r');
  }
  keys.now({keys::down, keys::down, keys::down, keys::enter});  // 9600
  keys.now({keys::down, keys::enter});                          // Odd
  keys.now({keys::enter});                                      // 8 stays
  keys.now({keys::down, keys::enter});                          // 2
  keys.now({keys::down, keys::enter});                          // autobaud Yes
  run({keys::esc});
  const DialTable t = fileTable();
  EXPECT_EQ(t.entry(1).name, "BBS 1");
  EXPECT_EQ(t.entry(1).password, "pw1");
  EXPECT_EQ(t.entry(1).baudRate, 9600);
  EXPECT_EQ(t.entry(1).parity, 1);
  EXPECT_EQ(t.entry(1).dataBits, 8);
  EXPECT_EQ(t.entry(1).stopBits, 2);
  EXPECT_TRUE(t.entry(1).autoBaud);
}

TEST_F(DirectoryTest, FastSearchKeepsOnlyAMatchingPrefix) {
  writeFile(3);
  {
    DialTable t = fileTable();
    t.entry(1).name = "Tango";
    t.entry(2).name = "Tiger";
    ASSERT_TRUE(writePhoneFile(path(), t));
  }
  // Alt+T starts the search with t, the i narrows it to Tiger, and tix matches nothing, so the x
  // is dropped. The first Esc closes the search and the second the directory.
  run({altT, 'i', 'x', keys::esc, keys::esc});
  EXPECT_TRUE(keys.seen("[ FAST SEARCH ]"));
  EXPECT_EQ(directory.view.current, 2);
  EXPECT_EQ(directory.view.barRow, 1);
  // Recorded keys count from 0, so key 3 is the first Esc, taken after the x was handled. The
  // small letters still find Tiger, so case makes no difference.
  EXPECT_EQ(shownAtKey(3, 42, 16, 4), "ti  ") << "the x was dropped again";
  EXPECT_FALSE(directory.table.anyTagged());

  run({keys::down, altZ, keys::esc, keys::esc});
  EXPECT_EQ(directory.view.current, 3) << "a first letter that matches nothing leaves the list";
}

TEST_F(DirectoryTest, PrintingToAFileWritesTheListingWithLineFeeds) {
  writeFile(2);
  const std::string out = dir.file("listing.txt");
  keys.now("P");
  keys.now({keys::right, keys::enter});
  keys.now(out + "\r");
  run({keys::esc});
  EXPECT_TRUE(keys.seen("[ PRINT DIALING DIR ]"));
  EXPECT_EQ(dir.readText("listing.txt"),
            "DorvTerm V-1.21 Dialing Directory\n"
            "---------------------------------\n"
            " \n"
            "No    BBS Name           Phone Num       PassWord         Memo\n"
            "------------------------------------------------------------------\n"
            "1.  BBS 1" + std::string(16, ' ') + "555-0001" + std::string(8, ' ') + "pw1" + std::string(13, ' ') +
                "memo 1" + std::string(15, ' ') + "\n" + "2.  BBS 2" + std::string(16, ' ') + "555-0002" +
                std::string(8, ' ') + "pw2" + std::string(13, ' ') + "memo 2" + std::string(15, ' ') + "\n");
  struct stat st {};
  ::stat(out.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the listing holds the passwords";
}

TEST_F(DirectoryTest, APrintFileThatCannotBeCreatedIsReported) {
  writeFile(2);
  keys.now("p");
  keys.now({keys::right, keys::enter});
  keys.now(dir.file("missing/listing.txt") + "\r");
  // The error message waits for a key; the x answers it and leaves the Esc for the directory.
  keys.now("x");
  run({keys::esc});
  EXPECT_TRUE(keys.seen("Error - Can Not Open File !!!"));
}

TEST_F(DirectoryTest, PrintingToThePrinter) {
  writeFile(1);
  // An empty plain file takes the place of the printer device, so that the bytes sent can be read
  // back.
  ports.lpt[0] = dir.file("lp0");
  dir.write("lp0", "");
  keys.now("P");
  keys.now({keys::left, keys::enter});
  keys.now("x");
  run({keys::esc});
  EXPECT_TRUE(keys.seen("Press Any Key When Ready <ESC> Cancel"));
  EXPECT_EQ(dir.readText("lp0"), directoryListing(fileTable()));
}

TEST_F(DirectoryTest, EnterDialsTheCurrentEntryAndHandsTheConnectionBack) {
  writeFile(3);
  {
    DialTable t = fileTable();
    t.entry(2).dataFile = "LOOPBACK";
    t.entry(2).logOnScript = "LOGON";
    ASSERT_TRUE(writePhoneFile(path(), t));
  }
  // The answer has to be set before run(), since the whole call takes place inside it. No Esc
  // follows the Enter, because a connection closes the directory by itself.
  line.respond("ATDT555-0002\r", "CONNECT 1200\r\n", 100);
  const DialRunResult result = run({keys::down, keys::enter});
  EXPECT_TRUE(result.connected());
  EXPECT_EQ(result.entry, 2);
  EXPECT_EQ(result.logOnScript, "LOGON");
  EXPECT_EQ(result.screenDatabase, "LOOPBACK");
  EXPECT_EQ(result.password, "pw2");
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_TRUE(keys.empty());
}

TEST_F(DirectoryTest, EscInTheDialShowsTheListAgain) {
  writeFile(3);
  keys.now({keys::enter});
  // The first 990 ms pass before the dial command, so this Esc falls in the dial loop and ends the
  // call. The second, 100 ms later, leaves the list; if the list were not shown again, it would
  // stay in the queue.
  keys.at(990 + 300, keys::esc);
  keys.at(990 + 400, keys::esc);
  const DialRunResult result = directoryScreen.openDialingDirectory();
  EXPECT_EQ(result.outcome, DialOutcome::escape);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(line.sent().substr(0, 13), "ATDT555-0001\r");
}

TEST_F(DirectoryTest, ADigitOpensTheNumberPromptAndTheCommandLineFeedsIt) {
  writeFile(10);
  line.respond("ATDT555-0007\r", "CONNECT 2400\r\n", 100);
  // The digit that opens the prompt is also its first character, so the text is 3 7 and tags two
  // entries. Entry 3 gets no answer and keeps its tag; entry 7 connects and loses its own.
  keys.now("3 7\r");
  const DialRunResult typed = directoryScreen.openDialingDirectory();
  EXPECT_TRUE(typed.connected());
  EXPECT_EQ(typed.entry, 7) << "3 answered nothing and was passed over";
  EXPECT_EQ(directory.savedTags.tags[2], 1);
  EXPECT_EQ(directory.savedTags.tags[6], 0);

  line.respond("ATDT555-0009\r", "CONNECT 2400\r\n", 100);
  const std::vector<std::string> arguments{"9"};
  const DialRunResult fromCommandLine = directoryScreen.openDialingDirectory(arguments);
  EXPECT_TRUE(fromCommandLine.connected());
  EXPECT_EQ(fromCommandLine.entry, 9);
  EXPECT_TRUE(keys.empty()) << "no key was read";
}

}  // namespace
}  // namespace dorv
