/*
 * Drives the line editor with scripted keys and compares the edited text, the flags and the
 * simulated screen. An edit places the cursor, runs EditLine on a string that it changes in place,
 * and ends on Enter, Esc or, in the config style, Up or Down. Tests that must see the field in the
 * middle of an edit leave out the ending key and expect KeysExhausted. The terminal and config
 * editors share one set of windows but differ in length limit, arrow keys and closing display.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shared/widgets/fit_text.h"
#include "shared/widgets/input_widgets.h"
#include "window_fixture.h"

namespace dorv {
namespace {

using testing::WindowFixture;

constexpr int fieldX = 10, fieldY = 5;

struct EditFixture : WindowFixture {
  InputWidgets term{windows, EditorStyle::terminal};
  InputWidgets cfg{windows, EditorStyle::config};

  // Works on a copy and returns it, so the caller's string stays as it was. The keys must include
  // the one that ends the edit, with nothing after it: the check for an empty script fails if
  // EditLine returned early.
  std::string edit(InputWidgets& widgets, std::string text, int maxLen, int width, std::vector<KeyWord> words,
                   const CharSet& allowed = CharSet::printable()) {
    for (KeyWord k : words) script.push(k);
    console.gotoXY(fieldX, fieldY);
    widgets.EditLine(maxLen, width, allowed, text);
    EXPECT_TRUE(script.empty()) << "the edit ended on the last key";
    return text;
  }
  std::string field(int width) const { return text(fieldX, fieldY, width); }
};

std::vector<KeyWord> typed(std::string_view s) {
  std::vector<KeyWord> words;
  for (char c : s) words.push_back(static_cast<uint8_t>(c));
  return words;
}

std::vector<KeyWord> operator+(std::vector<KeyWord> a, const std::vector<KeyWord>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EditCase {
  const char* name;
  std::string initial;
  std::vector<KeyWord> keys;
  std::string terminalResult;
  std::string configResult;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class EditLineTest : public ::testing::TestWithParam<EditCase>, public EditFixture {};

// The limit of 8 allows 9 characters in the terminal style. A width of 20 keeps scrolling out of
// these cases, and a new fixture per case means that insert mode starts on.
TEST_P(EditLineTest, BothStyles) {
  const auto& c = GetParam();
  EXPECT_EQ(edit(term, c.initial, 8, 20, c.keys), c.terminalResult) << "terminal";
  EXPECT_EQ(edit(cfg, c.initial, 8, 20, c.keys), c.configResult) << "config";
}

using namespace keys;
// A letter typed as the very first key discards the presented text, while a movement or editing
// key keeps it. The cursor starts behind the text, so in "ABCDE" Left puts it on E and Backspace
// then removes D. At the limit, x before "12345678" makes nine characters, which the terminal
// keeps and config cuts to "x1234567". The lambda turns case names into test names, so they must
// be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLineTest,
    ::testing::Values(
        EditCase{"FirstLetterReplacesThePresentedText", "ATZ^M", {'X', enter}, "X", "X"},
        EditCase{"EndThenLetterAppends", "ATZ^M", {end, 'X', enter}, "ATZ^MX", "ATZ^MX"},
        EditCase{"RightThenLetterAppends", "ATZ^M", {right, 'X', enter}, "ATZ^MX", "ATZ^MX"},
        EditCase{"HomeThenLetterInserts", "ATZ^M", {home, 'X', enter}, "XATZ^M", "XATZ^M"},
        EditCase{"InsOffOverwritesInTheMiddle", "ABCDE", {home, right, ins, 'x', 'y', enter}, "AxyDE", "AxyDE"},
        EditCase{"InsOffStillAppendsAtTheEnd", "ABC", {end, ins, 'x', 'y', enter}, "ABCxy", "ABCxy"},
        EditCase{"BackspaceDeletesBeforeTheCursor", "ABCDE", {left, backspace, enter}, "ABCE", "ABCE"},
        EditCase{"BackspaceAtTheStartChangesNothing", "ABC", {home, backspace, enter}, "ABC", "ABC"},
        EditCase{"DelDeletesAtTheCursor", "ABCDE", {home, del, del, enter}, "CDE", "CDE"},
        EditCase{"DelAtTheEndChangesNothing", "ABC", {del, enter}, "ABC", "ABC"},
        EditCase{"LeftStopsAtTheStart", "AB", {left, left, left, left, 'x', enter}, "xAB", "xAB"},
        EditCase{"EscPutsTheTextBack", "hello", {'X', 'Y', backspace, esc}, "hello", "hello"},
        EditCase{"EscAfterEditingKeys", "hello", {home, del, 'J', esc}, "hello", "hello"},
        EditCase{"TerminalAllowsOneMore", "", typed("0123456789") + std::vector<KeyWord>{enter}, "012345678",
                 "01234567"},
        EditCase{"InsertingAtTheLimitDropsTheLastCharacter", "12345678", {home, 'x', enter}, "x12345678",
                 "x1234567"},
        EditCase{"TrailingBlanksAreRemoved", "", typed("ab  ") + std::vector<KeyWord>{enter}, "ab", "ab"},
        EditCase{"EnterKeepsThePresentedText", "ATZ^M", {enter}, "ATZ^M", "ATZ^M"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct EditLineFixture : ::testing::Test, EditFixture {};

TEST_F(EditLineFixture, EscapeFlagAndMoveReportHowTheEditEnded) {
  edit(cfg, "abc", 10, 10, {esc});
  EXPECT_TRUE(cfg.editEscaped());
  EXPECT_EQ(cfg.editMove(), EditMove::none);
  EXPECT_EQ(edit(cfg, "abc", 10, 10, {end, 'd', keys::up}), "abcd") << "Up ends like Enter";
  EXPECT_FALSE(cfg.editEscaped());
  EXPECT_EQ(cfg.editMove(), EditMove::up);
  edit(cfg, "abc", 10, 10, {keys::down});
  EXPECT_EQ(cfg.editMove(), EditMove::down);
  edit(cfg, "abc", 10, 10, {keys::enter});
  EXPECT_EQ(cfg.editMove(), EditMove::none);
}

TEST_F(EditLineFixture, UpAndDownAreIgnoredInTheTerminal) {
  EXPECT_EQ(edit(term, "AB", 10, 10, {keys::up, 'x', keys::down, keys::enter}), "ABx")
      << "an ignored key still ends the first-key rule";
  EXPECT_EQ(term.editMove(), EditMove::none);
}

TEST_F(EditLineFixture, InsertModeIsKeptFromOneEditToTheNext) {
  EXPECT_TRUE(term.insertMode());
  edit(term, "abc", 10, 10, {keys::ins, keys::enter});
  EXPECT_FALSE(term.insertMode());
  // With insert off, X overwrites a; with insert on, the result would be "Xabc".
  EXPECT_EQ(edit(term, "abc", 10, 10, {keys::home, 'X', keys::enter}), "Xbc");
  EXPECT_TRUE(cfg.insertMode()) << "each program has its own flag";
}

TEST_F(EditLineFixture, CharactersOutsideTheSetAreIgnored) {
  const CharSet digits = CharSet::range('0', '9');
  EXPECT_EQ(edit(term, "12", 5, 5, {'a', keys::end, '3', 'b', keys::enter}, digits), "123")
      << "a key that is not allowed is no typing, but still ends the first-key rule";
}

TEST_F(EditLineFixture, FieldScrollsToKeepTheCursorInView) {
  fillScreen('.');
  // keys(...) is the fixture's function that queues keys, while keys:: names the namespace; lookup
  // before :: skips functions, so both work side by side.
  keys({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
  console.gotoXY(fieldX, fieldY);
  std::string value;
  EXPECT_THROW(term.EditLine(20, 5, CharSet::printable(), value), KeysExhausted);
  EXPECT_EQ(field(7), "defgh .") << "the last five characters and the blank after them";
  EXPECT_EQ(screen.cursorColumn, fieldX + 5);

  keys({keys::home});
  console.gotoXY(fieldX, fieldY);
  value = "abcdefgh";
  EXPECT_THROW(term.EditLine(20, 5, CharSet::printable(), value), KeysExhausted);
  EXPECT_EQ(field(6), "abcde ");
  EXPECT_EQ(screen.cursorColumn, fieldX);
}

TEST_F(EditLineFixture, LongPresentedTextShowsItsEndAndLeftScrollsBack) {
  keys({keys::left, keys::left, keys::left, keys::left, keys::left, keys::left});
  console.gotoXY(fieldX, fieldY);
  std::string value = "abcdefgh";
  EXPECT_THROW(term.EditLine(20, 5, CharSet::printable(), value), KeysExhausted);
  // Six Lefts from position 9 reach 3; the view followed one column a key.
  EXPECT_EQ(field(5), "cdefg");
  // The view moved just far enough to show c, so the cursor stands in the first column.
  EXPECT_EQ(screen.cursorColumn, fieldX);
}

// The editor draws width + 1 columns, here 6 for the text and a blank behind it. The last edit
// shows that leftovers of a longer text are blanked too.
TEST_F(EditLineFixture, ClosingDisplayOfEachStyle) {
  fillScreen('.');
  edit(cfg, "abcdefghij", 20, 6, {keys::enter});
  EXPECT_EQ(field(7), std::string("abcde") + static_cast<char>(overflowMark) + " ")
      << "the configuration program marks a text longer than the field";
  edit(term, "abcdefghij", 20, 6, {keys::enter});
  EXPECT_EQ(field(7), "abcdef ") << "the terminal shows the first width characters";
  edit(cfg, "ab", 20, 6, {keys::enter});
  EXPECT_EQ(field(7), "ab     ");
}

TEST_F(EditLineFixture, EditsInTheCurrentColoursAndWindow) {
  windows.openPopup(20, 10, 50, 14, "");
  console.setTextAttr(0x70);
  console.gotoXY(3, 3);
  keys({keys::end, 'x', keys::enter});
  std::string value = "ab";
  term.EditLine(10, 8, CharSet::printable(), value);
  // Cursor positions count from 1 inside the popup, so column 3, row 3 is screen column 20 + 3 - 1
  // = 22 and row 10 + 3 - 1 = 12. Column 29 is the last of the eight field columns.
  EXPECT_EQ(text(22, 12, 3), "abx");
  EXPECT_EQ(screen.attrAt(22, 12), 0x70);
  EXPECT_EQ(screen.attrAt(29, 12), 0x70);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(EditLineFixture, FieldAtTheWindowEdgeNeverWrapsOrScrolls) {
  fillScreen('.');
  console.window(1, 1, 80, 24);
  // Six columns from 75 end exactly at column 80, which leaves no room for the trailing blank, and
  // the field lies on the window's bottom row.
  console.gotoXY(75, 24);
  keys({'1', '2', '3', '4', '5', '6', '7', keys::enter});
  std::string value;
  term.EditLine(20, 6, CharSet::printable(), value);
  EXPECT_EQ(value, "1234567");
  EXPECT_EQ(text(75, 24, 6), "123456");
  EXPECT_EQ(text(1, 23, 5), ".....") << "no scroll";
  EXPECT_EQ(text(1, 1, 3), "...");
}

// Random keys never let the text grow past the limit, move the cursor out of the
// window, or write outside the field and its trailing blank.
TEST_F(EditLineFixture, RandomKeysKeepEveryBound) {
  std::mt19937 random(1234);
  const std::vector<KeyWord> choices{keys::home, keys::end,      keys::left, keys::right, keys::ins, keys::del,
                                     keys::up,   keys::backspace, 'a',        'b',         ' ',       0xE1};
  for (int round = 0; round < 300; ++round) {
    fillScreen('.');
    InputWidgets& widgets = round % 2 == 0 ? term : cfg;
    const int maxLen = static_cast<int>(random() % 12);
    const int width = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < 40; ++i) script.push(choices[random() % choices.size()]);
    script.push(keys::enter);
    std::string value(random() % 6, 'z');
    console.gotoXY(fieldX, fieldY);
    widgets.EditLine(maxLen, width, CharSet::printable(), value);
    // Up and Down end a config edit early; the keys left over must be dropped or they would feed
    // the next round.
    if (widgets.editMove() != EditMove::none) {
      while (!script.empty()) (void)script.nextKey(0);
    }
    const auto limit = static_cast<std::size_t>(widgets.style() == EditorStyle::terminal ? maxLen + 1 : maxLen);
    // The starting text has up to five characters and may already exceed the limit, for example
    // "zzzzz" with maxLen 0, so the bound is never below 5.
    EXPECT_LE(value.size(), std::max<std::size_t>(limit, 5));
    EXPECT_EQ(screen.charAt(fieldX - 1, fieldY), '.');
    // Width 5 uses columns 10 to 14 and the blank in 15, so column 16 is the first on the right
    // that must stay untouched.
    EXPECT_EQ(screen.charAt(fieldX + width + 1, fieldY), '.');
    EXPECT_EQ(text(1, fieldY + 1, 80), std::string(80, '.'));
  }
}

TEST(FitText, CutsAndMarks) {
  const std::string mark(1, static_cast<char>(overflowMark));
  EXPECT_EQ(FitText("abc", 5), "abc");
  EXPECT_EQ(FitText("abcd", 4), "abcd");
  // The mark takes the last column and leaves width - 1 characters; a text that fits exactly gets
  // none.
  EXPECT_EQ(FitText("abcde", 4), "abc" + mark);
  EXPECT_EQ(FitText("abcde", 1), mark);
  EXPECT_EQ(FitText("abc", 0), "");
}

TEST(CharSet, BitsAreThirtyTwoBytesAndPrintableIsThirtyTwoUp) {
  const CharSet set = CharSet::printable();
  EXPECT_FALSE(set.contains(31));
  EXPECT_TRUE(set.contains(32));
  EXPECT_TRUE(set.contains(255));
  // Each character is one bit, at byte c / 8 and bit c % 8 from the low end. '0' is 48, so it is
  // bit 0 of byte 6, while '8' and '9' are bits 0 and 1 of byte 7.
  EXPECT_EQ(set.bytes()[3], 0x00);
  EXPECT_EQ(set.bytes()[4], 0xFF);
  CharSet digits = CharSet::range('0', '9');
  EXPECT_EQ(digits.bytes()[6], 0xFF);  // '0'..'7'
  EXPECT_EQ(digits.bytes()[7], 0x03);  // '8', '9'
  digits.remove('9').add('A');
  EXPECT_FALSE(digits.contains('9'));
  EXPECT_TRUE(digits.contains('A'));
}

}  // namespace
}  // namespace dorv
