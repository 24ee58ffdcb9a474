/*
 * Drives the window library on an in-memory screen and checks the result cell by cell: characters,
 * attributes, cursor and save depth. Opening a popup saves the screen and makes the popup the
 * console window; restoring pops that save. Keys are scripted before a modal call, because the
 * error box and the menus read them until one ends the loop. To look at a box that is still open,
 * a test lets the script run dry and catches KeysExhausted.
 */
#include "shared/window/window_library.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "shared/window/screen_copy.h"
#include "window_fixture.h"

namespace dorv {
namespace {

using testing::WindowFixture;

struct WindowLibraryTest : ::testing::Test, WindowFixture {};

TEST_F(WindowLibraryTest, PopupFrameTitleAndShadowCells) {
  fillScreen('.', 0x07);
  windows.openPopup(30, 11, 55, 17, "[ E R R O R ]");

  EXPECT_EQ(text(36, 11, 13), "[ E R R O R ]");
  EXPECT_EQ(screen.charAt(35, 11), frame::horizontal);
  EXPECT_EQ(screen.charAt(30, 11), frame::topLeft);
  EXPECT_EQ(screen.charAt(55, 11), frame::topRight);
  EXPECT_EQ(screen.charAt(30, 17), frame::bottomLeft);
  EXPECT_EQ(screen.charAt(55, 17), frame::bottomRight);
  EXPECT_EQ(screen.charAt(30, 14), frame::vertical);
  EXPECT_EQ(screen.charAt(55, 14), frame::vertical);
  EXPECT_EQ(screen.charAt(40, 17), frame::horizontal);
  EXPECT_EQ(text(31, 12, 24), std::string(24, ' '));

  // The shadow is offset by two columns and one row: columns 56 and 57 beside the box, then row 18
  // from 32 to 57, which is the box's own width of 26 cells.
  for (int row = 12; row <= 17; ++row) {
    EXPECT_EQ(screen.charAt(56, row), frame::shade) << row;
    EXPECT_EQ(screen.charAt(57, row), frame::shade) << row;
    EXPECT_EQ(screen.charAt(58, row), '.') << row;
  }
  EXPECT_EQ(text(32, 18, 26), std::string(26, static_cast<char>(frame::shade)));
  EXPECT_EQ(screen.charAt(31, 18), '.');
  EXPECT_EQ(screen.charAt(58, 18), '.');
  EXPECT_EQ(screen.charAt(56, 11), '.') << "no shadow beside the top frame line";

  EXPECT_EQ(console.windowLeft(), 30);
  EXPECT_EQ(console.windowTop(), 11);
  EXPECT_EQ(console.windowRight(), 55);
  EXPECT_EQ(console.windowBottom(), 17);
  EXPECT_EQ(windows.saveDepth(), 1);
}

TEST_F(WindowLibraryTest, EachPartOfThePopupTakesItsPaletteRole) {
  Palette p;
  // An attribute is background * 16 + colour, with 0x80 added for blink. 14 on 1 gives 0x1E;
  // header colour 28 is 16 + 12, so 12 on 4 gives 0x4C and the blink bit makes it 0xCC.
  p.windowColor = 14;
  p.windowBackground = 1;
  p.frameColor = 11;
  p.frameBackground = 2;
  p.headerColor = 28;  // above 15: blinks
  p.headerBackground = 4;
  p.shadowColor = 8;
  p.shadowBackground = 5;
  windows.setPalette(p);
  windows.openPopup(10, 5, 30, 10, "[ T ]");

  EXPECT_EQ(screen.attrAt(15, 7), 0x1E) << "inside";
  EXPECT_EQ(screen.attrAt(10, 5), 0x2B) << "frame";
  EXPECT_EQ(screen.attrAt(18, 5), 0xCC) << "title";
  EXPECT_EQ(screen.attrAt(31, 6), 0x58) << "shadow";
  EXPECT_EQ(console.textAttr(), 0x1E) << "left in the window colours";
}

TEST_F(WindowLibraryTest, NoShadowWhenShadowIsOff) {
  Palette p;
  p.shadowOn = false;
  windows.setPalette(p);
  fillScreen('.');
  windows.openPopup(30, 11, 55, 17, "[ X ]");
  EXPECT_EQ(screen.charAt(56, 12), '.');
  EXPECT_EQ(screen.charAt(40, 18), '.');
}

// Text that does not fit is cut inside the frame, whatever window the console has
// (a menu drawn in a window one row below the frame's top).
TEST_F(WindowLibraryTest, TextIsCutInsideTheFrameNeverOverIt) {
  // Window columns count from the frame corner: column 10 of a box at 16 is screen column 25, and
  // the right frame stands at 30, so five of ten letters fit. Moving the console window down to
  // row 18 does not change that limit: column 12 is screen column 27 and three cells remain.
  fillScreen('.', 0x07);
  windows.openPopup(16, 17, 30, 21, "[ T ]");
  windows.writeAt(10, 3, "abcdefghij");
  EXPECT_EQ(text(25, 19, 6), std::string("abcde") + static_cast<char>(frame::vertical));
  windows.writeAt(3, 1, "over the top");
  EXPECT_EQ(screen.charAt(18, 17), frame::horizontal);
  windows.console().window(16, 18, 30, 21);
  windows.writeAt(12, 3, "xyzw");
  EXPECT_EQ(text(27, 20, 4), std::string("xyz") + static_cast<char>(frame::vertical));
  windows.writeAt(1, 4, "left");
  EXPECT_EQ(screen.charAt(16, 21), frame::bottomLeft);
  EXPECT_EQ(text(17, 21, 3), std::string(3, static_cast<char>(frame::horizontal)));
  windows.restoreScreen();
  windows.writeAt(1, 1, "free again");
  EXPECT_EQ(text(1, 1, 10), "free again") << "no window open, nothing to keep";
}

// A title as wide as the line between the corners moves inside them; a wider one is cut.
TEST_F(WindowLibraryTest, ATitleNeverCoversACorner) {
  // Columns 34 to 45 hold exactly the 12 title characters. The second box has 4 cells between its
  // corners, so 4 of 10 characters are shown.
  windows.openPopup(33, 9, 46, 15, "[ QUIT AND ]");
  EXPECT_EQ(screen.charAt(33, 9), frame::topLeft);
  EXPECT_EQ(text(34, 9, 12), "[ QUIT AND ]");
  EXPECT_EQ(screen.charAt(46, 9), frame::topRight);
  windows.openPopup(10, 2, 15, 4, "[ LONGER ]");
  EXPECT_EQ(screen.charAt(10, 2), frame::topLeft);
  EXPECT_EQ(text(11, 2, 4), "[ LO");
  EXPECT_EQ(screen.charAt(15, 2), frame::topRight);
}

TEST_F(WindowLibraryTest, PositionInsideThePopupCountsFromTheFrameCorner) {
  windows.openPopup(30, 11, 55, 17, "");
  console.gotoXY(3, 3);
  console.write("A");
  EXPECT_EQ(screen.charAt(32, 13), 'A');
}

// The cursor is saved at row 25, but restoring sets the window to rows 1 to 24, so the row is held
// to 24 while column 5 is kept. The 0x4E colour set before the popup does not come back either.
TEST_F(WindowLibraryTest, RestoreAfterAFullScreenWindowLeavesTheTerminalArea) {
  fillScreen('.', 0x07);
  console.window(1, 1, 80, 25);
  console.gotoXY(5, 25);
  console.setTextAttr(0x4E);
  windows.openPopup(20, 5, 40, 10, "[ T ]");
  console.gotoXY(3, 3);
  windows.restoreScreen();

  EXPECT_EQ(console.windowTop(), 1);
  EXPECT_EQ(console.windowBottom(), 24);
  EXPECT_EQ(console.windowLeft(), 1);
  EXPECT_EQ(console.windowRight(), 80);
  EXPECT_EQ(text(20, 5, 21), std::string(21, '.'));
  EXPECT_EQ(screen.charAt(42, 6), '.') << "shadow gone";
  EXPECT_EQ(screen.cursorColumn, 5);
  EXPECT_EQ(screen.cursorRow, 24) << "a cursor saved on the status line comes back inside the window";
  EXPECT_EQ(console.textAttr(), windows.palette().normal()) << "restore leaves the colours as they were";
  EXPECT_EQ(windows.saveDepth(), 0);
}

// Screens are kept one per level, the cursor in a single place that each save overwrites. The last
// save finds it at (5,5), so column 5 comes back at all five restores, though the level 1 save saw
// column 1.
TEST_F(WindowLibraryTest, FiveLevelsRestoreInOrderAndTheCursorSlotIsSingle) {
  for (int level = 1; level <= 5; ++level) {
    console.window(1, 1, 80, 24);
    console.gotoXY(level, level);
    screen.put(1, 20, static_cast<uint8_t>('0' + level), 0x07);
    windows.saveScreen();
    EXPECT_EQ(windows.savedLevel(level)[Screen::offsetOf(1, 20)], '0' + level);
  }
  for (int level = 5; level >= 1; --level) {
    windows.restoreScreen();
    EXPECT_EQ(screen.charAt(1, 20), '0' + level);
    EXPECT_EQ(screen.cursorColumn, 5) << "every restore goes to where the innermost save found the cursor";
  }
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_THROW((void)windows.savedLevel(6), std::out_of_range);
}

// Five screens can be kept. The sixth save raises the depth without storing anything, and its
// restore lowers the depth without touching the screen, so the outer pairs are not shifted by one.
TEST_F(WindowLibraryTest, ASixthSaveIsCountedButTheOuterLevelsStillPairUp) {
  for (int level = 1; level <= 5; ++level) {
    screen.put(1, 20, static_cast<uint8_t>('0' + level), 0x07);
    windows.saveScreen();
  }
  screen.put(1, 20, '6', 0x07);
  windows.openPopup(10, 10, 20, 14, "six");
  EXPECT_EQ(windows.saveDepth(), 6);
  windows.restoreScreen();
  EXPECT_EQ(windows.saveDepth(), 5);
  EXPECT_EQ(screen.charAt(10, 10), frame::topLeft) << "nothing was saved for the sixth level";
  // This pops level 5, taken before the popup was drawn and before the 6 was written, so both
  // disappear.
  windows.restoreScreen();
  EXPECT_EQ(screen.charAt(1, 20), '5');
  EXPECT_NE(screen.charAt(10, 10), frame::topLeft);

  windows.restoreScreen();
  windows.restoreScreen();
  windows.restoreScreen();
  windows.restoreScreen();
  EXPECT_EQ(screen.charAt(1, 20), '1');
  windows.restoreScreen();  // one too many: nothing to pop
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_EQ(screen.charAt(1, 20), '1');
}

TEST_F(WindowLibraryTest, PopupPartlyOffTheScreenStaysOnIt) {
  windows.openPopup(70, 20, 95, 30, "[ T ]");
  EXPECT_EQ(screen.charAt(70, 20), frame::topLeft);
  EXPECT_EQ(screen.charAt(80, 25), frame::bottomRight);
  EXPECT_EQ(console.windowRight(), 80);
  EXPECT_EQ(console.windowBottom(), 25);
  windows.restoreScreen();
  windows.openPopup(1, 1, 10, 3, "[ A TITLE WIDER THAN ITS WINDOW ]");
  EXPECT_EQ(screen.charAt(40, 1), ' ') << "the title is cut at the screen edge, not wrapped";
  EXPECT_EQ(screen.charAt(1, 2), frame::vertical);
  windows.restoreScreen();
}

TEST_F(WindowLibraryTest, PopupWindowClosesWhenItGoesOutOfScope) {
  fillScreen('.');
  {
    PopupWindow w(windows, 10, 5, 20, 9, "");
    EXPECT_EQ(windows.saveDepth(), 1);
  }
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_EQ(screen.charAt(10, 5), '.');
  PopupWindow w(windows, 10, 5, 20, 9, "");
  w.close();
  w.close();
  EXPECT_EQ(windows.saveDepth(), 0);
}

// If the second hide stored the current shape, it would remember the hidden one and showCursor
// could not bring back 0x0D0E.
TEST_F(WindowLibraryTest, HideRemembersTheLastVisibleShape) {
  screen.cursorShape = 0x0D0E;
  windows.hideCursor();
  EXPECT_EQ(screen.cursorShape, cursorShapeHidden);
  EXPECT_FALSE(screen.cursorVisible());
  windows.hideCursor();  // hiding twice keeps the visible shape
  windows.showCursor();
  EXPECT_EQ(screen.cursorShape, 0x0D0E);
}

// Expected layout for a message length. The box starts at column 30; the values fit right = 34 +
// length, with the length held between 17 and 44, and hintColumn = 4 + (length - 17) / 2. Length
// 30 gives 64 and 4 + 6 = 10; length 60 counts as 44 and gives 78 and 17.
struct ErrorBoxCase {
  std::size_t messageLength;
  int right;
  int hintColumn;  // inside the window
  friend void PrintTo(const ErrorBoxCase& c, std::ostream* os) { *os << c.messageLength << " characters"; }
};

class ErrorBoxTest : public ::testing::TestWithParam<ErrorBoxCase>, public WindowFixture {};

TEST_P(ErrorBoxTest, WidthAndHintFollowTheMessage) {
  const auto c = GetParam();
  const std::string message(c.messageLength, 'm');
  // None of these keys closes the box, so reading past the last one throws and leaves the box on
  // the screen for the checks below.
  keys({'x', keys::enter, keys::up});
  EXPECT_THROW(windows.showErrorBox(message), KeysExhausted) << "only Esc closes the box";

  EXPECT_EQ(screen.charAt(30, 9), frame::topLeft);
  EXPECT_EQ(screen.charAt(c.right, 9), frame::topRight);
  EXPECT_EQ(screen.charAt(c.right, 15), frame::bottomRight);
  EXPECT_EQ(text(29 + c.hintColumn, 13, 17), "<Esc> To Continue");
  EXPECT_EQ(screen.charAt(32, 11), 'm');
  // The message starts at column 32 and may run up to the cell before the frame. With right at 78
  // that is 46 cells: 60 characters are cut to 46, while 44 are followed by 2 blanks.
  const auto room = static_cast<std::size_t>(c.right - 32);
  std::string shown(std::min(c.messageLength, room), 'm');
  shown.resize(room, ' ');
  EXPECT_EQ(text(32, 11, c.right - 32), shown);
  EXPECT_EQ(screen.charAt(c.right, 11), frame::vertical) << "the message never runs over the frame";
  EXPECT_FALSE(screen.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Widths, ErrorBoxTest,
                         ::testing::Values(ErrorBoxCase{10, 51, 4}, ErrorBoxCase{16, 51, 4}, ErrorBoxCase{17, 51, 4},
                                           ErrorBoxCase{30, 64, 10}, ErrorBoxCase{44, 78, 17},
                                           ErrorBoxCase{60, 78, 17}),
                         [](const auto& testInfo) { return "Message" + std::to_string(testInfo.param.messageLength); });

TEST_F(WindowLibraryTest, ErrorBoxClosesOnEscAndPutsEverythingBack) {
  fillScreen('.');
  console.window(1, 1, 80, 24);
  console.gotoXY(7, 8);
  // The letter and F1 have to be read and ignored before Esc; the empty script at the end shows
  // that the box did not close earlier.
  keys({'a', keys::f1, keys::esc});
  windows.showErrorBox("Can Not Open Script File !");
  EXPECT_EQ(text(30, 9, 40), std::string(40, '.'));
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorColumn, 7);
  EXPECT_EQ(screen.cursorRow, 8);
  EXPECT_TRUE(script.empty());
}

// Items are stored from index 0 but selected from 1. runVertical leaves its popup open, so a test
// that calls it again has to restore the screen in between.
struct MenuFixture : ::testing::Test, WindowFixture {
  MenuItems items;
  void setItems(std::initializer_list<const char*> texts) {
    int i = 0;
    for (const char* t : texts) items[i++] = t;
  }
  // Runs a vertical pull-down in the window (10,5)-(30,15) with the given keys.
  int runVertical(int count, int selected, std::initializer_list<KeyWord> words, bool inBar = false) {
    windows.openPopup(10, 5, 30, 15, "");
    keys(words);
    windows.menuSelect(0, items, count, true, inBar, selected);
    return selected;
  }
};

// One Down moves the selection from 1 to 2, then the script runs out with the menu still drawn.
// Item n is on screen row 6 + n. The longest text has 12 characters, columns 12 to 23, so the
// selection colour also covers the blanks after Quit.
TEST_F(MenuFixture, VerticalItemsAreDrawnPaddedWithHotLettersAndTheSelection) {
  setItems({"Shell  Alt-J", "Quit", "Dial   Alt-D"});
  keys({keys::down});
  int selected = 1;
  windows.openPopup(10, 5, 30, 15, "");
  EXPECT_THROW(windows.menuSelect(0, items, 3, true, false, selected), KeysExhausted);
  // Item 2 is selected now: drawn whole, padded to the longest item.
  EXPECT_EQ(text(12, 8, 12), "Quit        ");
  EXPECT_EQ(screen.attrAt(12, 8), windows.palette().select());
  EXPECT_EQ(screen.attrAt(23, 8), windows.palette().select());
  EXPECT_EQ(text(12, 7, 12), "Shell  Alt-J");
  EXPECT_EQ(screen.attrAt(12, 7), windows.palette().capital());
  EXPECT_EQ(screen.attrAt(13, 7), windows.palette().normal());
  EXPECT_EQ(text(12, 9, 4), "Dial");
}

// start and chosen count from 1, and chosen is 0 when Esc ends the menu. The last key has to be
// the one that ends it: a spare key fails the empty-script check and a missing one throws.
struct MenuCase {
  const char* name;
  std::vector<const char*> items;
  int start;
  std::vector<KeyWord> keys;
  int chosen;
  friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

class VerticalMenuTest : public ::testing::TestWithParam<MenuCase>, public WindowFixture {};

TEST_P(VerticalMenuTest, Chooses) {
  const auto& c = GetParam();
  MenuItems items;
  for (std::size_t i = 0; i < c.items.size(); ++i) items[i] = c.items[i];
  for (KeyWord k : c.keys) script.push(k);
  windows.openPopup(10, 5, 30, 15, "");
  int selected = c.start;
  windows.menuSelect(0, items, static_cast<int>(c.items.size()), true, false, selected);
  EXPECT_EQ(selected, c.chosen);
  EXPECT_TRUE(script.empty()) << "the menu ended on the last key";
}

const std::vector<const char*> shellQuit{"Shell  Alt-J", "Quit   Alt-X"};
// Save and Set share a letter, so S moves without choosing. It goes to the first match, not the
// next one: from Dial (2) it lands on 1, and Down then returns to 2.
const std::vector<const char*> sharing{"Save", "Dial", "Set", "Quit"};

INSTANTIATE_TEST_SUITE_P(
    Keys, VerticalMenuTest,
    ::testing::Values(MenuCase{"UniqueHotLetterChoosesAtOnce", shellQuit, 1, {'q'}, 2},
                      MenuCase{"UpperCaseHotLetter", shellQuit, 2, {'S'}, 1},
                      MenuCase{"SharedHotLetterOnlyMoves", sharing, 4, {'s', keys::enter}, 1},
                      MenuCase{"SharedHotLetterThenDown", sharing, 2, {'s', keys::down, keys::enter}, 2},
                      MenuCase{"UpOnTheFirstWrapsToTheLast", sharing, 1, {keys::up, keys::enter}, 4},
                      MenuCase{"DownOnTheLastWrapsToTheFirst", sharing, 4, {keys::down, keys::enter}, 1},
                      MenuCase{"PgUpGoesToTheFirst", sharing, 3, {keys::pgUp, keys::enter}, 1},
                      MenuCase{"PgDnGoesToTheLast", sharing, 2, {keys::pgDn, keys::enter}, 4},
                      MenuCase{"EscChoosesNothing", sharing, 3, {keys::down, keys::esc}, 0},
                      MenuCase{"UnknownKeysAreIgnored", sharing, 2, {'z', keys::f1, keys::left, keys::enter}, 2},
                      MenuCase{"OutOfRangeStartBecomesTheFirst", sharing, 9, {keys::enter}, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The arrow puts Esc, arrow and Enter ahead of the keys still in the script. The pull-down itself
// reads the Esc and returns 0; arrow and Enter remain for a bar to move and open the neighbour.
TEST_F(MenuFixture, InBarLeftAndRightStuffEscArrowEnter) {
  setItems({"Alpha", "Beta"});
  for (KeyWord arrow : {keys::left, keys::right}) {
    // A key typed later follows the three stuffed ones.
    EXPECT_EQ(runVertical(2, 2, {arrow, 'z'}, true), 0) << "the pull-down closes as with Esc";
    EXPECT_EQ(keyboard.readKeyWord(), arrow);
    EXPECT_EQ(keyboard.readKeyWord(), keys::enter);
    EXPECT_EQ(keyboard.readKeyWord(), 'z');
    windows.restoreScreen();
  }
}

TEST_F(MenuFixture, OutsideABarLeftAndRightDoNothingInAPullDown) {
  setItems({"Alpha", "Beta"});
  EXPECT_EQ(runVertical(2, 2, {keys::left, keys::right, keys::enter}, false), 2);
}

// Both menu calls share selected: Left takes 1 to 3, then Right starts from 3 and wraps to 1. With
// spacing 2 and four-letter items the starts are 3, 3 + 4 + 2 = 9 and 15.
TEST_F(MenuFixture, BarMovesWithLeftRightAndDownOpens) {
  setItems({"File", "Edit", "Help"});
  windows.openPopup(1, 1, 60, 3, "");
  keys({keys::left, keys::enter});
  int selected = 1;
  windows.menuSelect(2, items, 3, false, false, selected);
  EXPECT_EQ(selected, 3) << "Left from the first wraps to the last";
  keys({keys::right, keys::down});
  windows.menuSelect(2, items, 3, false, false, selected);
  EXPECT_EQ(selected, 1) << "Down is taken as Enter";
  // Horizontal items start at row 2, each (length + spacing) after the previous one.
  EXPECT_EQ(text(3, 2, 4), "File");
  EXPECT_EQ(text(9, 2, 4), "Edit");
  EXPECT_EQ(text(15, 2, 4), "Help");
  EXPECT_EQ(screen.attrAt(3, 2), windows.palette().select());
  EXPECT_EQ(screen.attrAt(9, 2), windows.palette().capital());
}

// A bar with pull-downs as the menus drive it: Right in an open pull-down closes it, moves
// the bar on and opens the neighbour, whose item Enter then chooses.
TEST_F(MenuFixture, RightInAPullDownOpensTheNeighbouringPullDown) {
  setItems({"File", "Edit", "Help"});
  MenuItems pullDown;
  pullDown[0] = "One";
  pullDown[1] = "Two";
  // Enter opens File, Down moves to Two, Right closes the pull-down with 0 and leaves Right and
  // Enter for the bar, which goes from 1 to 2 and opens Edit. The last Enter takes item One there.
  keys({keys::enter, keys::down, keys::right, keys::enter});
  int bar = 1;
  int choice = 0;
  std::vector<int> opened;
  fillScreen('.');
  windows.openPopup(1, 1, 60, 3, "");
  for (;;) {
    windows.console().window(1, 1, 60, 3);
    windows.menuSelect(2, items, 3, false, false, bar);
    if (bar == 0) break;
    opened.push_back(bar);
    windows.openPopup(bar * 6, 3, bar * 6 + 10, 7, "");
    // A pull-down closed by an arrow leaves 0 here, so the start is set to the first item again.
    choice = 1;
    windows.menuSelect(0, pullDown, 2, true, true, choice);
    windows.restoreScreen();
    if (choice != 0) break;
  }
  EXPECT_EQ(opened, (std::vector<int>{1, 2}));
  EXPECT_EQ(bar, 2);
  EXPECT_EQ(choice, 1) << "the neighbour opens at its first item";
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(screen.charAt(6, 5), '.') << "the first pull-down was closed";
}

// Source and target overlap by 6 bytes; a plain forward byte copy would overwrite bytes 2 and 3
// before reading them and repeat 0, 1 to the end. A count is rounded down to two-byte words, 3 to
// 2, and limited by the target, so 400 fills just its 4 bytes.
TEST(ScreenCopy, OverlappingCopiesAndWholeWordsOnly) {
  std::vector<uint8_t> bytes(10);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  copyToScreen(std::span<const uint8_t>(bytes).subspan(0, 8), std::span<uint8_t>(bytes).subspan(2), 8);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 0, 1, 2, 3, 4, 5, 6, 7}));
  std::vector<uint8_t> target(4, 9);
  copyFromScreen(bytes, target, 3);
  EXPECT_EQ(target, (std::vector<uint8_t>{0, 1, 9, 9})) << "an odd count moves whole words";
  copyFromScreen(bytes, target, 400);
  EXPECT_EQ(target, (std::vector<uint8_t>{0, 1, 0, 1})) << "never beyond the destination";
}

}  // namespace
}  // namespace dorv
