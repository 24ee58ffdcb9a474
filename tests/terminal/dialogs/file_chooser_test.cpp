/*
 * Drives the file chooser with scripted keys and a scripted directory search, then tests the disk
 * search and the mask matching behind it. The chooser collects names through findFirst and
 * findNext and, by what comes back, shows a notice of no files, a single file, a list with 15
 * lines to a page, or an error. The choose helper runs it to its end and returns the result, while
 * look lets the keys run out so that the open window can be read from the screen. The disk tests
 * use real files in a temporary directory, and one of them puts both halves together.
 */
#include "terminal/dialogs/file_chooser.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "terminal/dialogs/dos_error_text.h"
#include "window_fixture.h"

namespace dorv {
namespace {

namespace fs = std::filesystem;

// A directory search that gives a fixed list of names and may fail at one step.
class ListedSearch final : public FileSearch {
 public:
  // Steps count from 1, so the default failing step of 0 is never reached and the search runs
  // through its names.
  explicit ListedSearch(std::vector<std::string> names, int failingStep = 0, int failCode = 5)
      : names_(std::move(names)), failingStep_(failingStep), failCode_(failCode) {}

  // Starts the count again, so one object can serve several runs of the chooser, and takes the
  // first name through findNext, which makes findFirst step 1.
  int findFirst(std::string_view mask, std::string& name) override {
    mask_ = std::string(mask);
    step_ = 0;
    return findNext(name);
  }
  // The failure is tested before the end of the list, so a step can fail even where a name is
  // waiting. The step is counted in either case: with 3 names, the fourth call is the one that
  // reports no more files.
  int findNext(std::string& name) override {
    ++step_;
    if (step_ == failingStep_) return failCode_;
    if (static_cast<std::size_t>(step_) > names_.size()) return dosResult::noMoreFiles;
    name = names_[static_cast<std::size_t>(step_ - 1)];
    return dosResult::ok;
  }
  int steps() const { return step_; }
  const std::string& mask() const { return mask_; }

 private:
  std::vector<std::string> names_;
  int failingStep_;
  int failCode_;
  int step_ = 0;
  std::string mask_;
};

std::vector<std::string> numberedFiles(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("BBS" + std::to_string(i) + ".zhd");
  return names;
}

struct ChooserTest : ::testing::Test, testing::WindowFixture {
  // Runs the chooser to its end and checks what must hold after any outcome: the keys are used up,
  // its windows are closed and the cursor is back. The result starts as a word no test expects, so
  // a cancel has to empty it and not just leave it alone.
  std::string choose(FileSearch& search, std::initializer_list<KeyWord> words) {
    keys(words);
    const int depth = windows.saveDepth();  // a look() before may have left its window open
    FileChooser chooser(windows, search);
    std::string result = "unchanged";
    chooser.ChooseFile(result, "data\\*.zhd", "Choose BBS", "DATA");
    EXPECT_TRUE(script.empty()) << "the chooser ended on the last key";
    EXPECT_EQ(windows.saveDepth(), depth);
    EXPECT_TRUE(screen.cursorVisible());
    return result;
  }
  // Runs the chooser until its keys run out, to look at the open window.
  void look(FileSearch& search, std::initializer_list<KeyWord> words) {
    keys(words);
    FileChooser chooser(windows, search);
    std::string result;
    // With no key left, the blocking read throws out of the chooser before it can close its
    // window, and that is what keeps the window on the screen for the checks.
    EXPECT_THROW(chooser.ChooseFile(result, "*.zhd", "Choose BBS", "DATA"), KeysExhausted);
  }
  // The name shown on a line 1..15 of the list's page, and whether it is highlighted.
  std::string listLine(int line) const { return text(22, line + 1, 8); }
  bool highlighted(int line) const { return screen.attrAt(22, line + 1) == windows.palette().select(); }
};

TEST_F(ChooserTest, NoFilesSaysSoAndWaitsForEsc) {
  ListedSearch search({});
  // Neither a letter nor Enter closes this window; if one did, the chooser would return and look
  // would see no exception.
  look(search, {'x', keys::enter});
  EXPECT_EQ(screen.charAt(20, 9), frame::topLeft);
  EXPECT_EQ(screen.charAt(45, 9), frame::topRight) << "41 + the length of the kind";
  EXPECT_EQ(text(26, 9, 12), "[ NO FILES ]");
  EXPECT_EQ(text(22, 11, 21), "No DATA Files Found !");
  EXPECT_EQ(text(22, 13, 17), "<ESC> To Continue");
  EXPECT_FALSE(screen.cursorVisible());

  // Covers the screen with dots, so that closing the window can be seen to put back what was under
  // it.
  fillScreen('.');
  ListedSearch again({});
  EXPECT_EQ(choose(again, {keys::esc}), "");
  EXPECT_EQ(text(20, 9, 26), std::string(26, '.'));
  EXPECT_EQ(search.mask(), "*.zhd");
}

// The search has a name to give, but its first step fails, and the user sees the plain notice of
// no files and not the error window.
TEST_F(ChooserTest, FirstSearchFailingIsAnEmptyList) {
  ListedSearch search({"ONE.ZHD"}, 1, dosResult::pathNotFound);
  look(search, {});
  EXPECT_EQ(text(22, 11, 21), "No DATA Files Found !");
}

TEST_F(ChooserTest, OneFileAnyKeyTakesItEscDoesNot) {
  ListedSearch search({"abc.zhd"});
  look(search, {});
  EXPECT_EQ(text(23, 9, 1), std::string(1, static_cast<char>(frame::topLeft)));
  EXPECT_EQ(screen.charAt(46, 15), frame::bottomRight);
  EXPECT_EQ(text(25, 11, 14), "Only abc Found");
  EXPECT_EQ(text(25, 13, 19), "Any Key To Continue");

  ListedSearch one({"abc.zhd"});
  EXPECT_EQ(choose(one, {'x'}), "abc");
  EXPECT_EQ(choose(one, {keys::esc}), "");
  EXPECT_EQ(choose(one, {keys::esc, 'x'}), "abc") << "every key already typed is read; the last counts";
  // The key that counts is the last of those waiting, so Esc after two other keys still cancels.
  EXPECT_EQ(choose(one, {'x', keys::f1, keys::esc}), "");
}

TEST_F(ChooserTest, ListWindowTitleAndHelp) {
  ListedSearch search(numberedFiles(3));
  look(search, {});
  EXPECT_EQ(screen.charAt(20, 1), frame::topLeft);
  EXPECT_EQ(screen.charAt(40, 21), frame::bottomRight);
  EXPECT_EQ(text(23, 1, 14), "[ Choose BBS ]");
  // Characters 24 and 25 are the up and down arrows of the PC character set.
  EXPECT_EQ(text(21, 18, 15), std::string(" <") + char{24} + "> <" + char{25} + "> - Move");
  EXPECT_EQ(text(21, 19, 17), " <Enter> - Choose");
  EXPECT_EQ(text(21, 20, 17), " <ESC>   - Cancel");
  EXPECT_EQ(listLine(1), "BBS1    ");
  EXPECT_TRUE(highlighted(1));
  EXPECT_EQ(listLine(3), "BBS3    ");
  EXPECT_FALSE(highlighted(3));
  EXPECT_EQ(listLine(4), "        ");
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(ChooserTest, FifteenFilesFitOnePageAndPagingDoesNothing) {
  ListedSearch search(numberedFiles(15));
  look(search, {keys::pgDn});
  // A name is padded with blanks to eight characters: BBS plus one digit needs 4, BBS plus two
  // digits needs 3.
  for (int line = 1; line <= 15; ++line) EXPECT_EQ(listLine(line), "BBS" + std::to_string(line) + std::string(line < 10 ? 4 : 3, ' '));
  EXPECT_TRUE(highlighted(1)) << "PgDn is inactive with 15 names";

  ListedSearch again(numberedFiles(15));
  // PgDn and PgUp are passed over, so only Down counts and the choice is the second name.
  EXPECT_EQ(choose(again, {keys::pgDn, keys::down, keys::pgUp, keys::enter}), "BBS2");
}

TEST_F(ChooserTest, SixteenFilesMakePgDnAndPgUpActive) {
  ListedSearch search(numberedFiles(16));
  // A page key moves 16 names, and 1 + 16 = 17 is past the end, so the current name stops at 16
  // and the page shows 2 to 16.
  look(search, {keys::pgDn});
  EXPECT_EQ(listLine(15), "BBS16   ") << "the page ends at the new current name";
  EXPECT_TRUE(highlighted(15));
  EXPECT_EQ(listLine(1), "BBS2    ");

  ListedSearch again(numberedFiles(16));
  EXPECT_EQ(choose(again, {keys::pgDn, keys::enter}), "BBS16");
  // PgDn goes to 16, Up to 15, and PgUp would land before the first name and stops at 1.
  EXPECT_EQ(choose(again, {keys::pgDn, keys::up, keys::pgUp, keys::enter}), "BBS1");
}

TEST_F(ChooserTest, PgDnAndPgUpMoveSixteenNamesAndStartOrEndThePage) {
  ListedSearch search(numberedFiles(40));
  // After the second PgDn the page shows 19 to 33. Name 17 is above it, so PgUp has to move the
  // page and puts 17 on its first line.
  look(search, {keys::pgDn, keys::pgDn, keys::pgUp});
  // 1 -> 17 -> 33 -> 17: the page starts at 17 after PgUp.
  EXPECT_EQ(listLine(1), "BBS17   ");
  EXPECT_TRUE(highlighted(1));
  EXPECT_EQ(listLine(15), "BBS31   ");
}

TEST_F(ChooserTest, DownAndUpScrollThePageOneLineAndStopAtTheEnds) {
  ListedSearch search(numberedFiles(20));
  // Up on the first name does nothing. The fifteen Downs then lead from 1 to 16, one more than the
  // page holds, and the page moves by a single line.
  look(search, std::initializer_list<KeyWord>{keys::up, keys::down, keys::down, keys::down, keys::down, keys::down,
                                              keys::down, keys::down, keys::down, keys::down, keys::down, keys::down,
                                              keys::down, keys::down, keys::down, keys::down});
  EXPECT_EQ(listLine(15), "BBS16   ") << "the current name is the last line";
  EXPECT_TRUE(highlighted(15));
  EXPECT_EQ(listLine(1), "BBS2    ");

  ListedSearch again(numberedFiles(20));
  // Two Downs reach 3, two Ups return to 1, and the third Up has nowhere to go.
  std::initializer_list<KeyWord> upAndDown{keys::down, keys::down, keys::up, keys::up, keys::up, keys::enter};
  EXPECT_EQ(choose(again, upAndDown), "BBS1");
  // PgDn reaches 17 and three Downs reach 20; the last two must change nothing. The keys are
  // queued here, so look adds none of its own.
  keys({keys::pgDn, keys::down, keys::down, keys::down, keys::down, keys::down});
  look(again, {});
  EXPECT_EQ(listLine(15), "BBS20   ") << "not beyond the last";
  EXPECT_TRUE(highlighted(15));
  EXPECT_EQ(choose(again, {keys::down, keys::esc}), "");
}

TEST_F(ChooserTest, UpLeavingThePageAtTheTopMakesTheCurrentNameTheFirstLine) {
  ListedSearch search(numberedFiles(20));
  look(search, {keys::pgDn, keys::pgUp, keys::down, keys::pgDn});
  // 1 -> 17 (page 3..17) -> 1 (page 1..15) -> 2 -> 18 (page 4..18)
  EXPECT_EQ(listLine(15), "BBS18   ");
  ListedSearch again(numberedFiles(20));
  keys({keys::pgDn});
  // From 17, with the page at 3 to 17, fourteen Ups move only the highlight and reach 3. The
  // fifteenth goes to 2, which is off the page, and so moves the page.
  for (int i = 0; i < 15; ++i) keys({keys::up});
  look(again, {});
  EXPECT_EQ(listLine(1), "BBS2    ");
  EXPECT_TRUE(highlighted(1));
}

TEST_F(ChooserTest, BaseNamesAreTheTextBeforeTheFirstDot) {
  // One name for each rule: an ordinary one, one of ten characters that is too long, one with
  // nothing before the dot, and one of exactly eight that still fits. The second and third leave
  // no gap in the list.
  ListedSearch search({"abc.zhd", "LONGERNAME.ZHD", ".zhd", "eight888.zhd"});
  look(search, {});
  EXPECT_EQ(listLine(1), "abc     ");
  EXPECT_EQ(listLine(2), "eight888") << "names too long for eight characters are passed over";
  EXPECT_EQ(listLine(3), "        ");
  ListedSearch again({"abc.zhd", "board.zhd"});
  EXPECT_EQ(choose(again, {keys::enter}), "abc");
}

TEST_F(ChooserTest, TheListKeepsTheFirst250Names) {
  ListedSearch search(numberedFiles(300));
  keys({keys::pgDn});
  // With 16 names to a key, the sixteenth PgDn is enough to reach 250 (1 + 15 * 16 = 241, then the
  // end); the others show that the end holds.
  for (int i = 0; i < 20; ++i) keys({keys::pgDn});
  look(search, {});
  EXPECT_EQ(listLine(15), "BBS250  ");
  // Name 251 is not even asked for, which a count of 251 would reveal.
  EXPECT_EQ(search.steps(), 250) << "the search stops when the list is full";
}

TEST_F(ChooserTest, SecondSearchStepFailingShowsTheErrorWindowAndChoosesNothing) {
  // The default code of 5 is used, not the one for no more files, so the second step is a real
  // failure and not the end of a list with one name.
  ListedSearch search(numberedFiles(5), 2);
  look(search, {});
  EXPECT_EQ(screen.charAt(32, 10), frame::topLeft);
  EXPECT_EQ(screen.charAt(48, 14), frame::bottomRight);
  EXPECT_EQ(text(34, 12, 13), "Dos Error !!!");
  ListedSearch again(numberedFiles(5), 2);
  // One name had already been found, yet it is not offered; any key closes the window and the
  // result is empty.
  EXPECT_EQ(choose(again, {'x'}), "");
}

// From the third step on, a failure takes another way: the message is written at the cursor
// instead of in a window, a key is awaited, and then the callback is run. The callback here only
// sets a flag, so ChooseFile comes back and must still leave the result empty.
TEST_F(ChooserTest, LaterSearchStepFailingEndsTheTerminal) {
  ListedSearch search(numberedFiles(5), 3);
  bool ended = false;
  FileChooser chooser(windows, search);
  chooser.setSearchBrokeDown([&] { ended = true; });
  // Puts the cursor at a known place, since the message is looked for at row 10 below.
  console.gotoXY(1, 10);
  keys({'x'});
  std::string result;
  chooser.ChooseFile(result, "*.zhd", "Choose BBS", "DATA");
  EXPECT_TRUE(ended);
  EXPECT_EQ(result, "");
  EXPECT_EQ(text(1, 10, 13), "Dos Error !!!");
  EXPECT_TRUE(script.empty()) << "a key was awaited first";
}

// The disk search: masks without regard to letter case, ordinary files only.
struct DiskSearchTest : ::testing::Test {
  TempDir temp;
  fs::path dir = temp.path();
  DiskSearchTest() {
    // A directory whose name fits the mask, to show that the search passes over it.
    fs::create_directories(dir / "sub.zhd");
    // Besides plain names in both cases, there is one with two dots and one with no dot at all,
    // which *.zhd must not match.
    for (const char* name : {"abc.zhd", "BOARD.ZHD", "notes.txt", "a.b.zhd", "zhd"}) std::ofstream(dir / name) << "x";
    // A link to an ordinary file counts as an ordinary file, so link.zhd is expected among the
    // results.
    fs::create_symlink(dir / "abc.zhd", dir / "link.zhd");
  }

  std::vector<std::string> all(const std::string& mask, int* firstCode = nullptr) {
    DiskFileSearch search;
    std::vector<std::string> names;
    std::string name;
    int code = search.findFirst(mask, name);
    if (firstCode) *firstCode = code;
    while (code == 0) {
      names.push_back(name);
      code = search.findNext(name);
    }
    // A search that has given names must end with the code for no more files; another code is
    // accepted only when there was no name at all.
    EXPECT_TRUE(code == dosResult::noMoreFiles || names.empty());
    // The order in which a directory lists its files is not fixed, so the names are sorted.
    // Capitals sort first, which is why BOARD.ZHD stands before abc.zhd in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DiskSearchTest, MatchesOrdinaryFilesWithoutRegardToCase) {
  EXPECT_EQ(all(dir.string() + "\\*.zhd"), (std::vector<std::string>{"BOARD.ZHD", "abc.zhd", "link.zhd"}));
  EXPECT_EQ(all(dir.string() + "/*.ZHD"), (std::vector<std::string>{"BOARD.ZHD", "abc.zhd", "link.zhd"}));
  // All five files and the link: *.* also takes zhd, which has no dot, and a.b.zhd, which has two.
  // The directory is still left out.
  EXPECT_EQ(all(dir.string() + "/*.*").size(), 6u);
  int code = 0;
  EXPECT_TRUE(all(dir.string() + "/*.cod", &code).empty());
  EXPECT_EQ(code, dosResult::noMoreFiles);
  EXPECT_TRUE(all(dir.string() + "/missing/*.zhd", &code).empty());
  // A missing directory gives a different code from a directory where nothing matches.
  EXPECT_EQ(code, dosResult::fileNotFound);
}

TEST_F(DiskSearchTest, AnEmptyDirectoryIsTheCurrentOne) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  // The mask starts with a separator and no directory before it. It is searched in the current
  // directory, not in the root of the disk.
  const auto names = all("\\*.txt");
  // Goes back before the check and before the temporary directory is removed, so later tests do
  // not run from a directory that is gone.
  fs::current_path(before);
  EXPECT_EQ(names, (std::vector<std::string>{"notes.txt"}));
}

TEST_F(DiskSearchTest, ChoosingAThreeLetterNameReturnsThoseLetters) {
  testing::WindowFixture f;
  DiskFileSearch search;
  FileChooser chooser(f.windows, search);
  std::string result;
  f.keys({keys::enter});
  chooser.ChooseFile(result, dir.string() + "\\abc.*", "Choose BBS", "DATA");
  EXPECT_EQ(result, "abc") << "one file: any key takes it";

  f.script.pushText("x");
  // Down to whichever line holds abc and take it.
  std::vector<std::string> order;
  {
    // The chooser shows the names in the order the disk gives them, so the test makes its own
    // listing first to learn how many Downs lead to abc. No file changes between the two listings.
    DiskFileSearch listing;
    std::string name;
    for (int code = listing.findFirst(dir.string() + "/*.zhd", name); code == 0; code = listing.findNext(name))
      order.push_back(name.substr(0, name.find('.')));
  }
  const auto at = std::find(order.begin(), order.end(), "abc") - order.begin();
  // Three files match the mask, so a position of 3 would mean that abc was not found.
  ASSERT_LT(at, 3);
  (void)f.script.nextKey(0);
  for (int i = 0; i < at; ++i) f.keys({keys::down});
  f.keys({keys::enter});
  chooser.ChooseFile(result, dir.string() + "/*.zhd", "Choose BBS", "DATA");
  EXPECT_EQ(result, "abc");
}

struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
  // GoogleTest finds this function by argument lookup and uses it to show a failing case as its
  // name and mask instead of raw bytes.
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name << " ~ " << c.mask; }
};

class FileMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMaskTest, Matches) { EXPECT_EQ(matchesFileMask(GetParam().name, GetParam().mask), GetParam().matches); }

INSTANTIATE_TEST_SUITE_P(Masks, FileMaskTest,
                         ::testing::Values(MaskCase{"board.zhd", "*.zhd", true}, MaskCase{"BOARD.ZHD", "*.zhd", true},
                                           MaskCase{"board.zhdx", "*.zhd", false},
                                           MaskCase{"a.b.zhd", "*.zhd", false}, MaskCase{"readme", "*.*", true},
                                           MaskCase{"readme", "*", true}, MaskCase{"a.txt", "*", false},
                                           MaskCase{"logon.cod", "*.COD", true}, MaskCase{"abc.cod", "a?c.cod", true},
                                           MaskCase{"ac.cod", "a?c.cod", false}, MaskCase{"bbs.zhd", "b*s.z*", true},
                                           MaskCase{"zhd", "*.zhd", false}));

}  // namespace
}  // namespace dorv
