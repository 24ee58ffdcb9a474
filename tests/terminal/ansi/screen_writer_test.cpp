/*
 * Feeds received bytes to a ScreenWriter one at a time and checks the cells, colours, cursor,
 * replies and modes they leave behind. One large table holds a row for each behaviour, with a
 * start state, an input and the results to compare, and a parameterised test runs every row on a
 * fresh Terminal. The single tests after it cover what one input on one screen cannot show: state
 * kept between feeds, calls that begin and end, a smaller window, erasing to the left and a
 * recorded opening of a board. The writer draws through the console into the screen and hands its
 * answers to a string.
 */
#include "terminal/ansi/screen_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace dorv {
namespace {

// The terminal as the main loop sets it up: the window is rows 1-24, the status line
// (row 25) lies below it.
struct Terminal {
  // The order of the members matters: the console is built on the screen, and the writer on the
  // console. The reply callback holds this, so a Terminal must stay where it was built; a copy's
  // writer would go on adding to the first one's replies.
  Screen screen;
  Console console{screen};
  std::string replies;
  // Replies are appended, not replaced, so a test with several requests compares them all in one
  // string and sees their order as well.
  ScreenWriter writer{console, [this](std::string_view reply) { replies += reply; }};
  // Overwritten by each byte. After a whole input it tells only about the final one: true after
  // ESC [ ?25h and "ok", false after a bare ESC [ 6n.
  bool charShown = false;      // by the last byte
  // Stays true once set, for as long as the Terminal lives. A test that feeds twice cannot use it
  // to tell whether the second feed cleared.
  bool screenCleared = false;  // by any byte fed

  // Cursor moves and scrolling stop at this window's edges. A request for row 25 therefore ends in
  // row 24, and row 25 shows any write that strays outside.
  Terminal() { console.window(1, 1, 80, 24); }

  // Writes to the screen itself, past the console, so it also covers row 25 and leaves the cursor
  // alone. The colour is 0x07, grey on black, so a cell that changes its colour stands out as
  // well.
  void fill(char c) {
    for (int row = 1; row <= screenRows; ++row)
      for (int column = 1; column <= screenColumns; ++column)
        screen.put(column, row, static_cast<uint8_t>(c), 0x07);
  }
  // Feeds bytes as the main loop does, keeping what each did.
  void feed(std::string_view bytes) {
    // The input is a view with its own length, so a zero byte inside it is fed like any other; one
    // row of the table starts with one.
    for (char c : bytes) {
      // The cast keeps bytes from the upper half, such as 0xDB, from turning negative where char
      // is signed.
      const WriteOutcome outcome = writer.writeReceived(static_cast<uint8_t>(c));
      charShown = outcome.charShown;
      screenCleared = screenCleared || outcome.screenCleared;
    }
  }
  // Reads cells along one row and does not go on to the next, so column + length - 1 may be 80 at
  // most. The bytes come back as stored: an ESC drawn as a glyph reads as 0x1B.
  std::string textAt(int column, int row, std::size_t length) const {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
      text += static_cast<char>(screen.charAt(column + static_cast<int>(i), row));
    return text;
  }
  // Looks at each row by itself, row 25 included. Text that wraps from one row to the next is not
  // found, so needles should be short.
  bool screenHolds(std::string_view needle) const {
    for (int row = 1; row <= screenRows; ++row)
      if (textAt(1, row, screenColumns).find(needle) != std::string::npos) return true;
    return false;
  }
};

// Text expected from a cell onwards, counted from 1. Its length decides how many cells are
// compared, so a trailing blank or dot in it checks where a change stopped.
struct Text {
  int column, row;
  std::string_view text;
};
// The colours expected in one cell. The low four bits are the foreground, with 8 for bright, and
// the next three the background; the top bit is blink, or a bright background with iCE colours. So
// 0x1C is bright red on blue.
struct Attr {
  int column, row;
  uint8_t attr;
};

// One row of the table. Rows name the fields they set, and C++ wants those names in the order of
// declaration here, so a new field has to be placed where the rows can still follow it. Fields
// left out keep their defaults, which for the optional ones means no check.
struct Case {
  const char* name;
  std::string_view input;
  // Where the cursor stands before the first byte. It is set through the console, so the writer
  // has seen no sequence yet.
  int startColumn = 1, startRow = 1;
  // False stands for the moment after a screen was stored: ESC [ 2J then reports a clear but
  // leaves the cells and the cursor alone. A form feed clears even so.
  bool clearAllowed = true;
  // Rows that erase or move text fill with dots. On a blank screen an erased cell would look the
  // same as one that was not touched.
  char fill = ' ';
  std::vector<Text> text = {};
  std::vector<Attr> attrs = {};
  // A column of 0 turns off the check of the row too. Setting only the row therefore checks
  // nothing.
  int cursorColumn = 0, cursorRow = 0;  // inside the window; 0 = not checked
  // Has three states: unset is not checked, while false demands that no clear was reported. ESC [
  // 0J needs the latter, since it blanks cells without counting as a cleared screen.
  std::optional<bool> screenCleared = {};
  std::optional<bool> charShown = {};  // for the last byte
  // Unlike the optional fields this one is compared in every row. A row that leaves it out demands
  // that the input brought no answer at all.
  std::string_view reply = {};
  std::optional<bool> brightBackgrounds = {};  // the screen's iCE colours
};

// The strings built with it are held by views in the table below. They have to live as long as the
// program and be defined before the table, because variables in one file are initialised from top
// to bottom.
std::string ofLength(char c, std::size_t n) { return std::string(n, c); }
// ESC and [ count towards the limit: 2 + 49 = 51. The last separator is one too many, so all 51
// characters appear as text and the cursor stops in column 52.
const std::string fiftyFirst = "\x1b[" + ofLength(';', 49);       // 51 characters
// Here 2 + 48 = 50 fills the buffer exactly, and the final m still completes the sequence.
// Together with the string above it fixes the limit from both sides.
const std::string fiftyThenM = "\x1b[" + ofLength(';', 48) + "m";  // 50, then a final
// Counts 2 + 45 + 3 = 50 before the H. The 45 zeros in front of the 3 use up room but not value,
// so the cursor goes to row 3, column 7.
const std::string longestNumberThenH = "\x1b[" + ofLength('0', 45) + "3;7H";  // 50, then H
// The question mark counts as well: 3 + 48 = 51, one over the limit, so a private sequence gets no
// extra room.
const std::string privateFiftyFirst = "\x1b[?" + ofLength('1', 48);
// The limit covers the bytes after ESC ]. The a's use it up without an end of the string, so b and
// c are drawn as ordinary text from column 1.
const std::string longestString = "\x1b]" + ofLength('a', ScreenWriter::stringLimit) + "bc";
// One plus is drawn, repeated 59 times and then sent once more: 1 + 59 + 1 = 61 cells.
const std::string robotsFrame = "+\x1b[59b+";
// The dot is the fill left in column 62, which shows that the repeat did not draw one too many.
const std::string robotsFrameShown = std::string(61, '+') + ".";

// Reverse is the hardest part of the colour rows, as it exchanges the two colours again after each
// change. In ESC [7m A ESC [34m B the A gets 0x70, black on grey. Then 34 sets the foreground to
// blue, giving 0x71, and the exchange turns that into 0x17, the colour of B. SGR counts red as 1
// and blue as 4, while the attribute byte has them the other way round, so 31 gives 4 and, with
// bold, 0x0C. Rows for the scrolling region also check the cells just outside it, which have to
// stay.
const std::vector<Case> cases = {
    // Erase display.
    {.name = "EraseDisplay2ClearsTheWindowAndHomes", .input = "\x1b[2J", .startColumn = 10,
     .startRow = 5, .fill = '.', .text = {{1, 1, " "}, {80, 24, " "}, {1, 25, "."}},
     .cursorColumn = 1, .cursorRow = 1, .screenCleared = true},
    {.name = "EraseDisplay2AfterAStoredScreenOnlyReportsTheClear", .input = "\x1b[2J",
     .startColumn = 10, .startRow = 5, .clearAllowed = false, .fill = '.',
     .text = {{1, 1, "."}, {80, 24, "."}}, .cursorColumn = 10, .cursorRow = 5,
     .screenCleared = true},
    {.name = "EraseDisplayWithoutParameterClearsFromTheCursorToTheEnd", .input = "\x1b[J",
     .startColumn = 3, .startRow = 5, .fill = '.',
     .text = {{80, 4, "."}, {1, 5, ".. "}, {80, 5, " "}, {1, 24, " "}, {80, 24, " "}, {1, 25, "."}},
     .cursorColumn = 3, .cursorRow = 5, .screenCleared = false},
    {.name = "EraseDisplay0ClearsFromTheCursorToTheEnd", .input = "\x1b[0J",
     .startColumn = 10, .startRow = 5, .fill = '.',
     .text = {{80, 4, "."}, {1, 5, ".........  "}, {1, 6, " "}, {80, 24, " "}, {1, 25, "."}},
     .cursorColumn = 10, .cursorRow = 5, .screenCleared = false},
    {.name = "EraseDisplay0LeavesTheTerminalWindowSoTheStatusLineNeverScrolls",
     .input = "\x1b[0J\x1b[24;1HZ\n", .startRow = 5, .fill = '.',
     .text = {{1, 23, "Z"}, {1, 24, " "}, {1, 25, "."}, {1, 3, "."}}, .cursorColumn = 2,
     .cursorRow = 24},
    {.name = "EraseDisplay1ClearsFromTheWindowStartToTheCursor", .input = "\x1b[1J",
     .startColumn = 10, .startRow = 5, .fill = '.',
     .text = {{1, 1, " "}, {80, 4, " "}, {1, 5, "          ."}, {80, 5, "."}, {1, 6, "."}, {1, 25, "."}},
     .cursorColumn = 10, .cursorRow = 5, .screenCleared = false},
    {.name = "EraseDisplayFromTheCursorInTheEmulatorColours", .input = "\x1b[33;44m\x1b[J",
     .startColumn = 10, .startRow = 5, .attrs = {{9, 5, 0x07}, {10, 5, 0x16}, {80, 24, 0x16}},
     .screenCleared = false},
    {.name = "EraseDisplayClearsInTheEmulatorColours", .input = "\x1b[33;44m\x1b[2J",
     .attrs = {{1, 1, 0x16}, {80, 24, 0x16}}, .screenCleared = true},
    {.name = "EraseDisplayWithALargeParameterDoesNothing", .input = "\x1b[222J\x1b[3J",
     .startColumn = 3, .startRow = 3, .fill = '.', .text = {{1, 1, "."}, {1, 3, "."}},
     .cursorColumn = 3, .cursorRow = 3, .screenCleared = false},
    {.name = "EraseDisplayTakesAllTheDigitsOfItsNumber", .input = "\x1b[0002J", .fill = '.',
     .text = {{1, 1, " "}, {80, 24, " "}}, .cursorColumn = 1, .cursorRow = 1,
     .screenCleared = true},
    {.name = "FormFeedClearsEvenAfterAStoredScreen", .input = "\x1b[44m\f", .startColumn = 9,
     .startRow = 9, .clearAllowed = false, .fill = '.', .text = {{1, 1, " "}, {80, 24, " "}},
     .attrs = {{1, 1, 0x17}}, .cursorColumn = 1, .cursorRow = 1, .screenCleared = true,
     .charShown = true},

    // Erase line.
    {.name = "EraseLineClearsToTheRightEdgeInTheBackground", .input = "\x1b[44m\x1b[K",
     .startColumn = 10, .startRow = 5, .fill = '.',
     .text = {{9, 5, ". "}, {80, 5, " "}, {1, 6, "."}}, .attrs = {{10, 5, 0x17}},
     .cursorColumn = 10, .cursorRow = 5},
    {.name = "EraseLineWithAnyOtherParameterClearsToTheRight", .input = "\x1b[123K",
     .startColumn = 10, .startRow = 5, .fill = '.', .text = {{1, 5, ".........  "}},
     .cursorColumn = 10, .cursorRow = 5},
    {.name = "EraseLine0ClearsToTheRight", .input = "\x1b[0K", .startColumn = 10,
     .startRow = 5, .fill = '.', .text = {{1, 5, ".........  "}, {80, 5, " "}},
     .cursorColumn = 10, .cursorRow = 5},
    {.name = "EraseLine1ClearsFromTheLeftEdgeToTheCursorInclusive",
     .input = "\x1b[44m\x1b[1K", .startColumn = 10, .startRow = 5, .fill = '.',
     .text = {{80, 4, "."}, {1, 5, "          ."}, {80, 5, "."}, {1, 6, "."}},
     .attrs = {{1, 5, 0x17}, {10, 5, 0x17}, {11, 5, 0x07}}, .cursorColumn = 10,
     .cursorRow = 5},
    {.name = "EraseLine1InColumn1ClearsOneCell", .input = "\x1b[1K", .startRow = 5,
     .fill = '.', .text = {{80, 4, "."}, {1, 5, " ."}}, .cursorColumn = 1, .cursorRow = 5},
    {.name = "EraseLine2ClearsTheWholeLine", .input = "\x1b[41m\x1b[2K", .startColumn = 40,
     .startRow = 24, .fill = '.',
     .text = {{80, 23, "."}, {1, 24, std::string_view("                                        "
                                                     "                                        ")},
              {1, 25, "."}},
     .attrs = {{1, 24, 0x47}, {80, 24, 0x47}}, .cursorColumn = 40, .cursorRow = 24},

    // Colours.
    {.name = "BoldRedIsColour12AndBoldStaysOnForTheNextColour",
     .input = "\x1b[1;31mX\x1b[32mY", .attrs = {{1, 1, 0x0C}, {2, 1, 0x0A}}},
    {.name = "ASecondBoldDoesNotAdd8Again", .input = "\x1b[1mX\x1b[1mY",
     .attrs = {{1, 1, 0x0F}, {2, 1, 0x0F}}},
    {.name = "BlinkSetsBit4OfTheForeground", .input = "\x1b[5;36mX\x1b[5mY",
     .attrs = {{1, 1, 0x83}, {2, 1, 0x83}}},
    {.name = "ReverseIsAppliedAgainAfterEveryChange", .input = "\x1b[7mA\x1b[34mB",
     .attrs = {{1, 1, 0x70}, {2, 1, 0x17}}},
    {.name = "Sgr38SetsNoColourButAppliesReverseAgain", .input = "\x1b[7mA\x1b[38mB",
     .attrs = {{1, 1, 0x70}, {2, 1, 0x07}}},
    {.name = "Sgr22InsideALineEndsBoldForTheRestOfIt",
     .input = "\x1b[1;36mname \x1b[22;36mLocalhost", .text = {{1, 1, "name Localhost"}},
     .attrs = {{1, 1, 0x0B}, {5, 1, 0x0B}, {6, 1, 0x03}, {14, 1, 0x03}}},
    {.name = "Sgr22AloneClearsBit3OfTheForeground", .input = "\x1b[1;33mA\x1b[22mB\x1b[31mC",
     .attrs = {{1, 1, 0x0E}, {2, 1, 0x06}, {3, 1, 0x04}}},
    {.name = "Sgr25EndsBlink", .input = "\x1b[5;32mA\x1b[25mB\x1b[33mC",
     .attrs = {{1, 1, 0x82}, {2, 1, 0x02}, {3, 1, 0x06}}},
    {.name = "Sgr25KeepsBold", .input = "\x1b[1;5;32mA\x1b[25mB",
     .attrs = {{1, 1, 0x8A}, {2, 1, 0x0A}}},
    {.name = "Sgr27ExchangesTheColoursBack",
     .input = "\x1b[7;34mA\x1b[27mB\x1b[32mC", .attrs = {{1, 1, 0x10}, {2, 1, 0x01}, {3, 1, 0x02}}},
    {.name = "Sgr27AfterReverseCyanShowsCyanOnBlack", .input = "\x1b[0;7;36mREV \x1b[27mUNREV",
     .text = {{1, 1, "REV UNREV"}}, .attrs = {{1, 1, 0x30}, {4, 1, 0x30}, {5, 1, 0x03}, {9, 1, 0x03}}},
    {.name = "Sgr27BeforeAnyCharacterExchangesNothing", .input = "\x1b[7;36m\x1b[27mA",
     .attrs = {{1, 1, 0x03}}},
    {.name = "Sgr39IsTheDefaultForeground", .input = "\x1b[31;44mA\x1b[39mB",
     .attrs = {{1, 1, 0x14}, {2, 1, 0x17}}},
    {.name = "Sgr39KeepsBold", .input = "\x1b[1;31mA\x1b[39mB", .attrs = {{1, 1, 0x0C}, {2, 1, 0x0F}}},
    {.name = "Sgr49IsTheDefaultBackground", .input = "\x1b[31;44mA\x1b[49mB",
     .attrs = {{1, 1, 0x14}, {2, 1, 0x04}}},
    {.name = "Sgr49WhileReverseAppliesTheExchangeAgain", .input = "\x1b[7mA\x1b[49mB",
     .attrs = {{1, 1, 0x70}, {2, 1, 0x00}}},
    {.name = "OtherSgrValuesStayIgnored", .input = "\x1b[32mA\x1b[21;23;24;28;48mB",
     .attrs = {{1, 1, 0x02}, {2, 1, 0x02}}},
    {.name = "BackgroundColours", .input = "\x1b[41mX\x1b[47mY",
     .attrs = {{1, 1, 0x47}, {2, 1, 0x77}}},
    {.name = "Sgr0ResetsColoursAndBold", .input = "\x1b[1;31;44mX\x1b[0mY",
     .attrs = {{1, 1, 0x1C}, {2, 1, 0x07}}},
    {.name = "SgrWithoutParametersResets", .input = "\x1b[1;31mX\x1b[mY",
     .attrs = {{2, 1, 0x07}}},
    {.name = "UnknownSgrValuesAreIgnoredAndZeroAfterThemResets",
     .input = "\x1b[1;31m\x1b[22;0mX\x1b[33;99mY", .attrs = {{1, 1, 0x07}, {2, 1, 0x06}}},
    {.name = "ASeparatorBeforeMoreDigitsReadsAsZero", .input = "\x1b[32;;1mX",
     .attrs = {{1, 1, 0x0F}}},
    {.name = "SgrStopsAtTheFirstAbsentParameter", .input = "\x1b[32;5;;mX",
     .attrs = {{1, 1, 0x82}}},
    {.name = "SgrWithOnlySeparatorsDoesNothing", .input = "\x1b[32mX\x1b[;mY",
     .attrs = {{2, 1, 0x02}}},

    // Abandoned sequences and text.
    {.name = "ThreeDigitsAreOneNumber", .input = "\x1b[123A\x1b[005B\x1b[010C", .startRow = 20,
     .fill = '.', .text = {{1, 20, "."}}, .cursorColumn = 11, .cursorRow = 6, .charShown = false},
    {.name = "ThreeDigitsInTheSecondParameterAreOneNumber", .input = "\x1b[5;500H",
     .startRow = 10, .fill = '.', .text = {{1, 10, "."}}, .cursorColumn = 80, .cursorRow = 5},
    {.name = "ANumberAbove255CountsAs255", .input = "\x1b[99999999999999999999C\x1b[32mA\x1b[4294967327mB",
     .startRow = 3, .attrs = {{80, 3, 0x02}, {1, 4, 0x02}}, .cursorColumn = 2, .cursorRow = 4},
    {.name = "ALongNumberWithinTheLimitIsStillANumber", .input = longestNumberThenH,
     .cursorColumn = 7, .cursorRow = 3},
    {.name = "EscFollowedByAnythingButABracketIsText", .input = "\x1b" "X",
     .text = {{1, 1, "\x1bX"}}, .cursorColumn = 3, .cursorRow = 1, .charShown = false},
    {.name = "EscInsideASequenceIsTextAndStartsNothing", .input = "\x1b\x1b[2J",
     .fill = '.', .text = {{1, 1, "\x1b\x1b[2J."}}, .cursorColumn = 6, .cursorRow = 1,
     .screenCleared = false},
    {.name = "ABracketInsideASequenceIsText", .input = "\x1b[1[", .text = {{1, 1, "\x1b[1["}},
     .cursorColumn = 5, .cursorRow = 1},
    {.name = "AControlCharacterEndsASequenceAsText", .input = "\x1b[6\rn",
     .text = {{1, 1, "n[6"}}, .cursorColumn = 2, .cursorRow = 1, .reply = ""},
    {.name = "AnUpperHalfByteEndsASequenceAsText", .input = "\x1b[6\xdbn",
     .text = {{1, 1, "\x1b[6\xdbn"}}, .reply = ""},
    {.name = "ABufferOverFiftyCharactersIsText", .input = fiftyFirst,
     .text = {{1, 1, fiftyFirst}}, .cursorColumn = 52, .cursorRow = 1},
    {.name = "FiftyCharactersAndAFinalIsStillASequence", .input = fiftyThenM,
     .text = {{1, 1, " "}}, .cursorColumn = 1, .cursorRow = 1},
    {.name = "TheFiftyCharacterLimitAppliesToPrivateSequences", .input = privateFiftyFirst,
     .text = {{1, 1, privateFiftyFirst}}, .cursorColumn = 52, .cursorRow = 1},
    {.name = "AParameterAfterAnIntermediateIsText", .input = "\x1b[0 5D",
     .text = {{1, 1, "\x1b[0 5D"}}, .cursorColumn = 7, .cursorRow = 1},

    // Cursor moves.
    {.name = "UpWithoutParameterMovesOne", .input = "\x1b[A", .startColumn = 5, .startRow = 5,
     .cursorColumn = 5, .cursorRow = 4},
    {.name = "UpByZeroStays", .input = "\x1b[0A", .startColumn = 5, .startRow = 5,
     .cursorColumn = 5, .cursorRow = 5},
    {.name = "UpStopsAtTheTop", .input = "\x1b[9A", .startColumn = 5, .startRow = 5,
     .cursorColumn = 5, .cursorRow = 1},
    {.name = "DownMoves", .input = "\x1b[3B", .startColumn = 5, .startRow = 5,
     .cursorColumn = 5, .cursorRow = 8},
    {.name = "DownStopsAtTheWindowBottom", .input = "\x1b[30B", .startColumn = 5,
     .startRow = 5, .cursorColumn = 5, .cursorRow = 24},
    {.name = "RightMovesAndStopsAtColumn80", .input = "\x1b[5C\x1b[B\x1b[99C", .startColumn = 10,
     .startRow = 5, .cursorColumn = 80, .cursorRow = 6},
    {.name = "RightByFive", .input = "\x1b[5C", .startColumn = 10, .startRow = 5,
     .cursorColumn = 15, .cursorRow = 5},
    {.name = "LeftStopsAtColumn1", .input = "\x1b[99D", .startColumn = 10, .startRow = 5,
     .cursorColumn = 1, .cursorRow = 5},
    {.name = "PositionBelowTheTerminalWindowGoesToItsLastRow", .input = "\x1b[25;1HX",
     .startColumn = 10, .startRow = 5, .fill = '.', .text = {{1, 24, "X"}, {1, 25, "."}},
     .cursorColumn = 2, .cursorRow = 24},
    {.name = "PositionToTheBottomRightCorner", .input = "\x1b[24;80H", .cursorColumn = 80,
     .cursorRow = 24},
    {.name = "PositionBeyondColumn80GoesToColumn80", .input = "\x1b[10;81H", .startColumn = 3,
     .startRow = 3, .cursorColumn = 80, .cursorRow = 10},
    {.name = "PositionWithAColumnOnlyBeyondTheRightEdge", .input = "\x1b[;200H",
     .startColumn = 3, .startRow = 3, .cursorColumn = 80, .cursorRow = 1},
    {.name = "PositionWithoutParametersHomes", .input = "\x1b[H", .startColumn = 10,
     .startRow = 5, .cursorColumn = 1, .cursorRow = 1},
    {.name = "PositionWithALeadingSeparatorTakesRow1", .input = "\x1b[;5H", .startRow = 5,
     .cursorColumn = 5, .cursorRow = 1},
    {.name = "LowercaseFPositionsLikeH", .input = "\x1b[7;9f", .cursorColumn = 9,
     .cursorRow = 7},
    {.name = "SaveAndRestore", .input = "\x1b[5;10H\x1b[s\x1b[1;1H\x1b[u", .cursorColumn = 10,
     .cursorRow = 5},
    {.name = "RestoreForgetsTheSavedPosition", .input = "\x1b[5;10H\x1b[s\x1b[u\x1b[2;2H\x1b[u",
     .cursorColumn = 2, .cursorRow = 2},
    {.name = "RestoreWithNothingSavedStays", .input = "\x1b[u", .startColumn = 4,
     .startRow = 4, .cursorColumn = 4, .cursorRow = 4},

    // Control characters.
    {.name = "TabInColumn73GoesToTheNextRow", .input = "\t", .startColumn = 73, .startRow = 3,
     .cursorColumn = 1, .cursorRow = 4, .charShown = true},
    {.name = "TabInColumn1GoesToColumn8", .input = "\t", .cursorColumn = 8, .cursorRow = 1},
    {.name = "TabInColumn8GoesToColumn16", .input = "\t", .startColumn = 8, .cursorColumn = 16,
     .cursorRow = 1},
    {.name = "TabInColumn80GoesToTheNextRow", .input = "\t", .startColumn = 80, .startRow = 2,
     .cursorColumn = 1, .cursorRow = 3},
    {.name = "TabOnTheBottomRowScrolls", .input = "A\x1b[24;75H\t", .cursorColumn = 1,
     .cursorRow = 24},
    {.name = "Byte6BlanksItselfAndTheNextCharacter", .input = "\x06" "AB", .fill = '.',
     .text = {{1, 1, "  B."}}, .cursorColumn = 4, .cursorRow = 1},
    {.name = "Byte11BlanksItselfAndTheNextCharacter", .input = "\x0b\rB", .fill = '.',
     .text = {{1, 1, "  B."}}, .cursorColumn = 4, .cursorRow = 1},
    {.name = "ControlCodes1To5And14To26AreTheirGlyphs",
     .input = "\x01\x02\x03\x04\x05\x0e\x0f\x10\x12\x14\x15\x16\x17\x18\x19\x1a",
     .fill = '.',
     .text = {{1, 1, "\x01\x02\x03\x04\x05\x0e\x0f\x10\x12\x14\x15\x16\x17\x18\x19\x1a."}},
     .cursorColumn = 17, .cursorRow = 1, .charShown = true},
    {.name = "TheArrowGlyphsOfABoardsKeyHelp", .input = "\x18\x19\x1e\x1f: move",
     .text = {{1, 1, "\x18\x19\x1e\x1f: move"}}, .cursorColumn = 11, .cursorRow = 1},
    {.name = "BellIsNotDrawnAndDoesNotMoveTheCursor", .input = "A\x07" "B", .fill = '.',
     .text = {{1, 1, "AB."}}, .cursorColumn = 3, .cursorRow = 1},
    {.name = "BellAloneLeavesTheCellAndItsColour", .input = "\x1b[44m\x07", .startColumn = 5,
     .fill = '.', .text = {{5, 1, "."}}, .attrs = {{5, 1, 0x07}}, .cursorColumn = 5,
     .cursorRow = 1, .charShown = true},
    {.name = "BellAfterByte6IsNotDrawnAndTheBlankWaitsForTheNextCharacter",
     .input = "\x06\x07" "AB", .fill = '.', .text = {{1, 1, "  B."}}, .cursorColumn = 4,
     .cursorRow = 1},
    {.name = "ControlCharactersShownAsGlyphs", .input = std::string_view("\x00\x1c\x1f\x7f", 4),
     .text = {{1, 1, std::string_view("\x00\x1c\x1f\x7f", 4)}}},
    {.name = "CarriageReturnLineFeedAndBackspace", .input = "ab\rc\nd\b\b\bx", .fill = '.',
     .text = {{1, 1, "cb."}, {1, 2, "xd."}}, .cursorColumn = 2, .cursorRow = 2},
    {.name = "WritingInColumn80WrapsAtOnce", .input = "X", .startColumn = 80, .startRow = 3,
     .text = {{80, 3, "X"}}, .cursorColumn = 1, .cursorRow = 4, .charShown = true},
    {.name = "TheRowScrolledInTakesTheCurrentColours", .input = "\x1b[44m\x1b[24;1HX\n",
     .fill = '.', .text = {{1, 23, "X"}, {1, 24, " "}, {1, 25, "."}},
     .attrs = {{80, 24, 0x17}}, .cursorColumn = 2, .cursorRow = 24},

    // Today's boards.
    {.name = "CursorPositionRequestIsAnswered", .input = "\x1b[6n", .startColumn = 10,
     .startRow = 5, .fill = '.', .text = {{8, 5, "...."}}, .cursorColumn = 10, .cursorRow = 5,
     .charShown = false, .reply = "\x1b[5;10R"},
    {.name = "ScreenSizeRequestIsAnswered", .input = "\x1b[255n", .startColumn = 80,
     .startRow = 24, .reply = "\x1b[24;80R"},
    {.name = "TheScreenSizeProbeByPositionReportsTheBottomRightCorner",
     .input = "\x1b[999;999H\x1b[6n", .startColumn = 5, .startRow = 5, .fill = '.',
     .text = {{5, 5, "."}}, .cursorColumn = 80, .cursorRow = 24, .reply = "\x1b[24;80R"},
    {.name = "TheScreenSizeProbeByMovesReportsTheBottomRightCorner",
     .input = "\x1b[255B\x1b[255C\x1b[6n", .startColumn = 5, .startRow = 5, .fill = '.',
     .text = {{5, 5, "."}, {1, 25, "."}}, .cursorColumn = 80, .cursorRow = 24,
     .reply = "\x1b[24;80R"},
    {.name = "TheProbeAfter255nStillReports", .input = "\x1b[999;999H\x1b[255n",
     .cursorColumn = 80, .cursorRow = 24, .reply = "\x1b[24;80R"},
    {.name = "OtherStatusRequestsGetNoAnswer", .input = "\x1b[?5n\x1b[?6n\x1b[6;1n\x1b[n\x1b[55n",
     .fill = '.', .text = {{1, 1, "."}}, .cursorColumn = 1, .cursorRow = 1, .reply = ""},
    {.name = "PrivateModesAreConsumed", .input = "\x1b[?25l\x1b[?33h", .startColumn = 10,
     .startRow = 5, .fill = '.', .text = {{10, 5, "."}}, .cursorColumn = 10, .cursorRow = 5},
    {.name = "FontSelectionIsConsumedAndDoesNotMoveTheCursor", .input = "\x1b[0;0 D",
     .startColumn = 10, .startRow = 5, .fill = '.', .text = {{1, 5, ".........."}},
     .cursorColumn = 10, .cursorRow = 5},
    {.name = "DeviceAttributesRequestIsAnsweredAsAPlainTerminal", .input = "\x1b[0c", .fill = '.',
     .text = {{1, 1, ".."}}, .cursorColumn = 1, .cursorRow = 1, .reply = "\x1b[?1;0c"},
    {.name = "UnknownFinalsAfterOwnParametersAreConsumed", .input = "\x1b[1;2t\x1b[123q\x1b[y",
     .fill = '.', .text = {{1, 1, "."}}, .cursorColumn = 1, .cursorRow = 1},
    {.name = "ThreeDigitsOutsideTheSubsetAreNotAbandoned", .input = "\x1b[1234n\x1b[100;200r",
     .fill = '.', .text = {{1, 1, ".."}}, .cursorColumn = 1, .cursorRow = 1, .reply = ""},
    {.name = "ABracketAfterAnIntermediateIsText", .input = "\x1b[ [", .text = {{1, 1, "\x1b[ ["}},
     .cursorColumn = 5, .cursorRow = 1},
    {.name = "PrivateColoursChangeNothing", .input = "\x1b[=1;44mX\x1b[38:5:1mY",
     .attrs = {{1, 1, 0x07}, {2, 1, 0x07}}},
    {.name = "TextAfterAConsumedSequenceIsShown", .input = "\x1b[?25hok",
     .text = {{1, 1, "ok"}}, .cursorColumn = 3, .cursorRow = 1, .charShown = true},

    // Editing lines and characters.
    {.name = "DeleteLineMovesTheRowsBelowUp", .input = "\x1b[5;1HA\x1b[6;1HB\x1b[7;1HC\x1b[5;3H\x1b[M",
     .fill = '.', .text = {{1, 4, "."}, {1, 5, "B"}, {1, 6, "C"}, {1, 7, "."}, {80, 24, " "}, {1, 25, "."}},
     .cursorColumn = 3, .cursorRow = 5},
    {.name = "DeleteLinesByCount", .input = "\x1b[5;1HA\x1b[6;1HB\x1b[7;1HC\x1b[5;1H\x1b[2M",
     .fill = '.', .text = {{1, 5, "C"}, {1, 6, "."}, {1, 23, " "}, {1, 24, " "}, {1, 22, "."}, {1, 25, "."}}},
    {.name = "DeleteLinesBeyondTheBottomClearsToIt", .input = "\x1b[44m\x1b[5;1H\x1b[99M", .fill = '.',
     .text = {{1, 4, "."}, {1, 5, " "}, {80, 24, " "}, {1, 25, "."}}, .attrs = {{1, 5, 0x17}, {1, 4, 0x07}}},
    {.name = "InsertLineMovesTheRowsDown", .input = "\x1b[5;1HA\x1b[5;1H\x1b[L", .fill = '.',
     .text = {{1, 4, "."}, {1, 5, " "}, {80, 5, " "}, {1, 6, "A"}, {1, 24, "."}, {1, 25, "."}},
     .cursorColumn = 1, .cursorRow = 5},
    {.name = "InsertLinesInTheBackground", .input = "\x1b[41m\x1b[3L", .fill = '.',
     .text = {{1, 3, " "}, {1, 4, "."}}, .attrs = {{80, 3, 0x47}}},
    {.name = "ScrollUpMovesTheWindowUp", .input = "\x1b[3;1HC\x1b[10;10H\x1b[S", .fill = '.',
     .text = {{1, 2, "C"}, {1, 3, "."}, {1, 24, " "}, {1, 25, "."}}, .cursorColumn = 10, .cursorRow = 10},
    {.name = "ScrollDownMovesTheWindowDown", .input = "A\x1b[2T", .fill = '.',
     .text = {{1, 1, " "}, {1, 2, " "}, {1, 3, "A"}, {1, 24, "."}, {1, 25, "."}}, .cursorColumn = 2,
     .cursorRow = 1},
    {.name = "InsertCharactersMoveTheRestRight", .input = "ABCDE\x1b[1;2H\x1b[2@", .fill = '.',
     .text = {{1, 1, "A  BCDE."}, {80, 1, "."}, {1, 2, "."}}, .cursorColumn = 2, .cursorRow = 1},
    {.name = "DeleteCharactersMoveTheRestLeft", .input = "ABCDE\x1b[1;2H\x1b[2P", .fill = '.',
     .text = {{1, 1, "ADE."}, {78, 1, ".  "}, {1, 2, "."}}, .cursorColumn = 2, .cursorRow = 1},
    {.name = "EraseCharactersStayOnTheRow", .input = "ABCDE\x1b[1;2H\x1b[2X\x1b[1;79H\x1b[9X",
     .fill = '.', .text = {{1, 1, "A  DE."}, {78, 1, ".  "}, {1, 2, "."}}, .cursorColumn = 79,
     .cursorRow = 1},
    {.name = "EraseCharacterWithoutParameterErasesOne", .input = "ABC\x1b[1;2H\x1b[X", .fill = '.',
     .text = {{1, 1, "A C."}}},
    {.name = "RepeatDrawsTheLastGlyphAgain", .input = "A\x1b[3bB", .text = {{1, 1, "AAAAB"}},
     .cursorColumn = 6, .cursorRow = 1},
    {.name = "RepeatDrawsAWholeFrame", .input = robotsFrame, .fill = '.',
     .text = {{1, 1, robotsFrameShown}}, .cursorColumn = 62, .cursorRow = 1},
    {.name = "RepeatWithNothingDrawnDoesNothing", .input = "\x1b[5b", .fill = '.', .text = {{1, 1, "."}},
     .cursorColumn = 1, .cursorRow = 1},

    // Moving to a column, row or line.
    {.name = "ColumnAbsolute", .input = "\x1b[30G", .startColumn = 10, .startRow = 5, .cursorColumn = 30,
     .cursorRow = 5},
    {.name = "ColumnAbsoluteWithoutParameterGoesToColumn1", .input = "\x1b[G", .startColumn = 10,
     .startRow = 5, .cursorColumn = 1, .cursorRow = 5},
    {.name = "ColumnAbsoluteStopsAtColumn80", .input = "\x1b[200G", .startRow = 5, .cursorColumn = 80,
     .cursorRow = 5},
    {.name = "CharacterPositionAbsolute", .input = "\x1b[30`", .startColumn = 10, .startRow = 5,
     .cursorColumn = 30, .cursorRow = 5},
    {.name = "RowAbsolute", .input = "\x1b[20d", .startColumn = 10, .startRow = 5, .cursorColumn = 10,
     .cursorRow = 20},
    {.name = "RowAbsoluteStopsAtTheWindowBottom", .input = "\x1b[99dX", .startColumn = 10, .fill = '.',
     .text = {{10, 24, "X"}, {10, 25, "."}}, .cursorColumn = 11, .cursorRow = 24},
    {.name = "NextLine", .input = "\x1b[2E", .startColumn = 10, .startRow = 5, .cursorColumn = 1,
     .cursorRow = 7},
    {.name = "NextLineStopsAtTheWindowBottom", .input = "\x1b[99E", .startColumn = 10, .startRow = 5,
     .cursorColumn = 1, .cursorRow = 24},
    {.name = "PreviousLine", .input = "\x1b[2F", .startColumn = 10, .startRow = 5, .cursorColumn = 1,
     .cursorRow = 3},
    {.name = "PreviousLineStopsAtTheTop", .input = "\x1b[9F", .startColumn = 10, .startRow = 5,
     .cursorColumn = 1, .cursorRow = 1},
    {.name = "BackTabGoesToThePreviousStop", .input = "\x1b[Z", .startColumn = 20, .startRow = 5,
     .cursorColumn = 16, .cursorRow = 5},
    {.name = "BackTabFromAStop", .input = "\x1b[2Z", .startColumn = 16, .startRow = 5, .cursorColumn = 1,
     .cursorRow = 5},
    {.name = "BackTabStopsAtColumn1", .input = "\x1b[99Z", .startColumn = 75, .startRow = 5,
     .cursorColumn = 1, .cursorRow = 5},

    // Sequences after ESC alone.
    {.name = "EscSevenAndEightSaveAndRestore", .input = "\x1b[5;10H\x1b" "7\x1b[1;1H\x1b" "8",
     .cursorColumn = 10, .cursorRow = 5},
    {.name = "EscSevenSavesWhatBracketURestores", .input = "\x1b[5;10H\x1b" "7\x1b[H\x1b[u\x1b[H\x1b" "8",
     .cursorColumn = 1, .cursorRow = 1},
    {.name = "EscEightWithNothingSavedStays", .input = "\x1b" "8", .startColumn = 4, .startRow = 4,
     .cursorColumn = 4, .cursorRow = 4, .charShown = false},
    {.name = "ReverseIndexMovesUp", .input = "\x1bM", .startColumn = 10, .startRow = 5, .cursorColumn = 10,
     .cursorRow = 4},
    {.name = "ReverseIndexAtTheTopScrollsDown", .input = "A\x1b[1;5H\x1bM", .fill = '.',
     .text = {{1, 1, " "}, {1, 2, "A"}, {1, 24, "."}, {1, 25, "."}}, .cursorColumn = 5, .cursorRow = 1},
    {.name = "IndexMovesDown", .input = "\x1b" "D", .startColumn = 10, .startRow = 5, .cursorColumn = 10,
     .cursorRow = 6},
    {.name = "IndexAtTheBottomScrolls", .input = "\x1b[2;1HB\x1b[24;5H\x1b" "D", .fill = '.',
     .text = {{1, 1, "B"}, {1, 24, " "}, {1, 25, "."}}, .cursorColumn = 5, .cursorRow = 24},
    {.name = "NextLineByEsc", .input = "\x1b" "E", .startColumn = 10, .startRow = 5, .cursorColumn = 1,
     .cursorRow = 6},
    {.name = "ResetClearsColoursModesAndTheWindow",
     .input = "\x1b[1;31;44mX\x1b[3;3r\x1b[?7l\x1b[5;5H\x1b[s\x1b" "c" "Y\x1b[u", .startColumn = 9,
     .startRow = 9, .clearAllowed = false, .fill = '.',
     .text = {{1, 1, "Y "}, {80, 24, " "}, {1, 25, "."}}, .attrs = {{1, 1, 0x07}, {80, 24, 0x07}},
     .cursorColumn = 2, .cursorRow = 1, .screenCleared = true},
    {.name = "ResetTurnsAutoWrapBackOn", .input = "\x1b[?7l\x1b" "c" "\x1b[1;80HAB", .text = {{80, 1, "A"}, {1, 2, "B"}},
     .cursorColumn = 2, .cursorRow = 2},
    {.name = "OperatingSystemCommandEndedByBellIsConsumed", .input = "\x1b]0;A title\x07ok",
     .text = {{1, 1, "ok "}}, .cursorColumn = 3, .cursorRow = 1, .charShown = true},
    {.name = "OperatingSystemCommandEndedBySTIsConsumed",
     .input = "\x1b]8;;http://example.org/\x1b\\link\x1b]8;;\x1b\\", .text = {{1, 1, "link "}},
     .cursorColumn = 5, .cursorRow = 1, .charShown = false},
    {.name = "DeviceControlApplicationAndPrivacyStringsAreConsumed",
     .input = "\x1bPq#0;2;0;0;0\r\n\x1b\\A\x1b_hidden\x1b\\B\x1b^pm\x07" "C", .text = {{1, 1, "ABC "}},
     .cursorColumn = 4, .cursorRow = 1},
    {.name = "AByteNoStringHoldsEndsTheStringAndIsShown", .input = "\x1b]title\xdbX",
     .text = {{1, 1, "\xdbX "}}, .cursorColumn = 3, .cursorRow = 1, .charShown = true},
    {.name = "AStringWithoutTerminatorHidesAtMostItsLimit", .input = longestString,
     .text = {{1, 1, "bc "}}, .cursorColumn = 3, .cursorRow = 1},
    {.name = "AnEscInsideAStringEndsItAndStartsASequence", .input = "\x1b]junk\x1b[31mX",
     .text = {{1, 1, "X "}}, .attrs = {{1, 1, 0x04}}},
    {.name = "AnEscAndAnotherByteInsideAStringAreText", .input = "\x1b]junk\x1bX",
     .text = {{1, 1, "\x1bX "}}, .cursorColumn = 3, .cursorRow = 1},

    // Auto-wrap and the scrolling region.
    {.name = "AutoWrapOffOverwritesTheLastColumn", .input = "\x1b[?7l\x1b[1;79HABCD", .fill = '.',
     .text = {{79, 1, "AD"}, {1, 2, "."}}, .cursorColumn = 80, .cursorRow = 1},
    {.name = "AutoWrapBackOn", .input = "\x1b[?7l\x1b[?7h\x1b[1;80HAB", .fill = '.',
     .text = {{80, 1, "A"}, {1, 2, "B."}}, .cursorColumn = 2, .cursorRow = 2},
    {.name = "SettingARegionHomesTheCursor", .input = "\x1b[5;10r", .startColumn = 9, .startRow = 9,
     .cursorColumn = 1, .cursorRow = 1},
    {.name = "LineFeedAtTheRegionBottomScrollsTheRegion", .input = "\x1b[5;10r\x1b[5;1HT\x1b[10;1HA\n",
     .fill = '.', .text = {{1, 4, "."}, {1, 5, "."}, {1, 9, "A"}, {1, 10, " "}, {1, 11, "."}, {1, 25, "."}},
     .cursorColumn = 2, .cursorRow = 10},
    {.name = "WrapAtTheRegionBottomScrollsTheRegion", .input = "\x1b[2;3r\x1b[3;80HAB", .fill = '.',
     .text = {{1, 1, "."}, {80, 2, "A"}, {1, 3, "B "}, {1, 4, "."}}, .cursorColumn = 2, .cursorRow = 3},
    {.name = "LineFeedBelowTheRegionStopsAtTheBottom", .input = "\x1b[5;10r\x1b[24;1HA\n", .fill = '.',
     .text = {{1, 23, "."}, {1, 24, "A"}, {1, 25, "."}}, .cursorColumn = 2, .cursorRow = 24},
    {.name = "DeleteLineScrollsOnlyTheRegion", .input = "\x1b[5;10r\x1b[11;1HZ\x1b[6;1HA\x1b[5;1H\x1b[M",
     .fill = '.', .text = {{1, 5, "A"}, {1, 10, " "}, {1, 11, "Z"}}},
    {.name = "InsertLineOutsideTheRegionDoesNothing", .input = "\x1b[5;10r\x1b[2;1HA\x1b[2;1H\x1b[L",
     .fill = '.', .text = {{1, 2, "A"}, {1, 3, "."}}},
    {.name = "ScrollUpMovesOnlyTheRegion", .input = "\x1b[5;10r\x1b[6;1HA\x1b[S", .fill = '.',
     .text = {{1, 4, "."}, {1, 5, "A"}, {1, 10, " "}, {1, 11, "."}}},
    {.name = "ReverseIndexAtTheRegionTopScrollsItDown", .input = "\x1b[5;10r\x1b[5;1HA\x1b[5;1H\x1bM",
     .fill = '.', .text = {{1, 4, "."}, {1, 5, " "}, {1, 6, "A"}, {1, 11, "."}}, .cursorColumn = 1,
     .cursorRow = 5},
    {.name = "RegionResetScrollsTheWholeWindowAgain", .input = "\x1b[5;10r\x1b[r\x1b[24;1HA\n", .fill = '.',
     .text = {{1, 23, "A"}, {1, 24, " "}, {1, 25, "."}}, .cursorColumn = 2, .cursorRow = 24},
    {.name = "ARegionUpsideDownIsIgnored", .input = "\x1b[10;5r\x1b[24;1HA\n", .startColumn = 9,
     .startRow = 9, .fill = '.', .text = {{1, 23, "A"}}, .cursorColumn = 2, .cursorRow = 24},

    // 256-colour, 24-bit and bright colours.
    {.name = "PaletteColoursAreReadAsAGroup", .input = "\x1b[38;5;1mX", .attrs = {{1, 1, 0x04}}},
    {.name = "PaletteColoursTakeTheNearestPcColour",
     .input = "\x1b[38;5;9mA\x1b[38;5;226mB\x1b[38;5;21mC\x1b[38;5;240mD\x1b[38;5;16mE",
     .attrs = {{1, 1, 0x0C}, {2, 1, 0x0E}, {3, 1, 0x01}, {4, 1, 0x08}, {5, 1, 0x00}}},
    {.name = "PaletteBackground", .input = "\x1b[48;5;4mX", .attrs = {{1, 1, 0x17}}},
    {.name = "TrueColoursTakeTheNearestPcColour",
     .input = "\x1b[38;2;255;255;255mA\x1b[48;2;0;170;0mB\x1b[38;2;200;100;10mC", .attrs = {{1, 1, 0x0F},
     {2, 1, 0x2F}, {3, 1, 0x26}}},
    {.name = "ValuesAfterAColourGroupAreRead", .input = "\x1b[38;5;2;44mA\x1b[38;2;170;0;170;1mB",
     .attrs = {{1, 1, 0x12}, {2, 1, 0x1D}}},
    {.name = "ZerosInsideAColourGroupAreItsColour", .input = "\x1b[31m\x1b[38;2;0;0;0;1mX\x1b[48;5;0;33mY",
     .attrs = {{1, 1, 0x08}, {2, 1, 0x0E}}},
    {.name = "AResetAfterAColourGroupResets", .input = "\x1b[38;5;9;0mX\x1b[0;48;5;1mY", .attrs = {{1, 1, 0x07},
     {2, 1, 0x47}}},
    {.name = "ACutColourGroupChangesNothing", .input = "\x1b[32m\x1b[38;5mA\x1b[48;2;1;2mB",
     .attrs = {{1, 1, 0x02}, {2, 1, 0x02}}},
    {.name = "BrightForegrounds", .input = "\x1b[91mA\x1b[97mB\x1b[90mC", .attrs = {{1, 1, 0x0C},
     {2, 1, 0x0F}, {3, 1, 0x08}}},
    {.name = "BrightBackgroundsWithoutIceColoursShowTheNormalOne", .input = "\x1b[104mA",
     .attrs = {{1, 1, 0x17}}, .brightBackgrounds = false},
    {.name = "IceColoursShowBrightBackgrounds", .input = "\x1b[?33h\x1b[104mA\x1b[0;5;41mB",
     .attrs = {{1, 1, 0x97}, {2, 1, 0xC7}}, .brightBackgrounds = true},
    {.name = "IceColoursOff", .input = "\x1b[?33h\x1b[?33l\x1b[104mA", .attrs = {{1, 1, 0x17}},
     .brightBackgrounds = false},
    {.name = "ConcealedTextIsBlankInTheBackground", .input = "\x1b[44;8mAB\x1b[0mC", .fill = '.',
     .text = {{1, 1, "  C."}}, .attrs = {{1, 1, 0x17}, {2, 1, 0x17}, {3, 1, 0x07}}, .charShown = true},
    {.name = "RevealEndsConcealed", .input = "\x1b[8mA\x1b[28mB", .text = {{1, 1, " B"}}},

    // Probes.
    {.name = "DeviceAttributesWithoutParameterAreAnswered", .input = "\x1b[c", .reply = "\x1b[?1;0c"},
    {.name = "OtherDeviceAttributesGetNoAnswer", .input = "\x1b[1c\x1b[>c\x1b[=c\x1b[>0c", .reply = ""},
    {.name = "DeviceStatusIsAnsweredOk", .input = "\x1b[5n", .fill = '.', .text = {{1, 1, "."}},
     .reply = "\x1b[0n"},
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of Case.
// Without it a failure would list the raw bytes of the struct instead of the row's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Has no members on purpose: each row builds its own Terminal in the test body, so nothing passes
// from one row to the next.
class ScreenWriterCase : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenWriterCase, ShowsTheExpectedScreen) {
  const Case& c = GetParam();
  Terminal t;
  // The fill leaves the cursor where it is, so it can come before the start position is set.
  t.fill(c.fill);
  t.console.gotoXY(c.startColumn, c.startRow);
  // Has to be set before the input, for the first ESC [ 2J uses it up.
  t.writer.setClearAllowed(c.clearAllowed);
  t.feed(c.input);

  // These are EXPECT checks, so one run lists every wrong cell of a row and not just the first.
  for (const Text& text : c.text)
    EXPECT_EQ(t.textAt(text.column, text.row, text.text.size()), std::string(text.text))
        << "at column " << text.column << ", row " << text.row;
  for (const Attr& attr : c.attrs)
    EXPECT_EQ(t.screen.attrAt(attr.column, attr.row), attr.attr)
        << "at column " << attr.column << ", row " << attr.row;
  // Cursor positions count from the window's corner. The window starts at 1, 1, so they are the
  // same numbers as those of the cells.
  if (c.cursorColumn != 0) {
    EXPECT_EQ(t.console.whereX(), c.cursorColumn);
    EXPECT_EQ(t.console.whereY(), c.cursorRow);
  }
  // The outer test asks whether the row wants a check, the inner one compares the value. Comparing
  // only when the value is true would let an unwanted clear pass in the rows that expect false.
  if (c.screenCleared) {
    EXPECT_EQ(t.screenCleared, *c.screenCleared);
  }
  if (c.charShown) {
    EXPECT_EQ(t.charShown, *c.charShown);
  }
  // Outside any condition, so that an answer nobody asked for fails in every row, including those
  // about text or colours.
  EXPECT_EQ(t.replies, std::string(c.reply));
  if (c.brightBackgrounds) {
    EXPECT_EQ(t.screen.brightBackgrounds, *c.brightBackgrounds);
  }
  // Holds for every row, so an input may not stop in the middle of a sequence. Tests of a
  // half-received one have to stand outside the table.
  EXPECT_EQ(t.writer.escapeBuffer(), "") << "the sequence is over";
  // The terminal window is unchanged whatever the sequence did.
  EXPECT_EQ(t.console.windowTop(), 1);
  // A scrolling region is the writer's own state and must not show here: after ESC [ 5;10r the
  // console's window still ends at row 24. Were it narrowed and not put back, later text would
  // stop or scroll at the wrong row.
  EXPECT_EQ(t.console.windowBottom(), 24);
}

// The names become parts of test names, so they may hold only letters, digits and underscores, and
// no two rows may share one. GoogleTest refuses to run the suite otherwise.
INSTANTIATE_TEST_SUITE_P(Table, ScreenWriterCase, ::testing::ValuesIn(cases),
                         [](const auto& row) { return std::string(row.param.name); });

// Drawn and reported are two things. A sequence that turns out not to be one is drawn as text, but
// its bytes are not reported as shown characters.
TEST(ScreenWriter, ReportsShownCharactersButNotSequencesOrAbandonedText) {
  Terminal t;
  std::string shown;
  for (char c : std::string_view("a\x1b[1mb\x1b[1[c\x1bXd")) {
    const WriteOutcome outcome = t.writer.writeReceived(static_cast<uint8_t>(c));
    // The character is read only when charShown is set; for other bytes the test relies on nothing
    // in shownChar.
    if (outcome.charShown) shown += static_cast<char>(outcome.shownChar);
  }
  // ESC [1m is carried out and drops out of both results. ESC [1[ and ESC X are abandoned, so they
  // are missing here but present in the row below, which makes 4 characters reported and 10 cells
  // drawn.
  EXPECT_EQ(shown, "abcd");
  EXPECT_EQ(t.textAt(1, 1, 10), "ab\x1b[1[c\x1bXd");
}

// Permission to clear is used up by one request and then returns by itself; no second call to
// setClearAllowed is needed.
TEST(ScreenWriter, ASwallowedClearLetsTheNextOneThrough) {
  Terminal t;
  t.fill('.');
  t.writer.setClearAllowed(false);
  t.feed("\x1b[2J");
  EXPECT_EQ(t.textAt(1, 1, 1), ".") << "the first request after a stored screen is swallowed";
  // The swallowed request still reports a clear, so a caller that acts on cleared screens hears of
  // it although the cells are unchanged.
  EXPECT_TRUE(t.screenCleared);
  // The flag is back to true right after the swallowed request, before the next one arrives.
  EXPECT_TRUE(t.writer.clearAllowed());
  t.feed("\x1b[2J");
  EXPECT_EQ(t.textAt(1, 1, 1), " ");
}

TEST(ScreenWriter, SuppressedColourShowsAndClearsGreyOnBlack) {
  Terminal t;
  t.writer.setColorSuppressed(true);
  // Goes through each way of colouring cells: a drawn character, a whole clear, an erased line and
  // a form feed. The form feed comes last and homes the cursor, so the Z fed next lands in column
  // 1.
  t.feed("\x1b[1;31;44mX\x1b[2JY\x1b[K\f");
  EXPECT_EQ(t.screen.attrAt(1, 1), 0x07);
  EXPECT_EQ(t.screen.attrAt(80, 24), 0x07) << "the clear shows no colour either";
  // Z takes column 1 and the erase starts at column 2, so the two checks below cover a drawn cell
  // and an erased one.
  t.feed("Z\x1b[K");
  EXPECT_EQ(t.screen.attrAt(1, 1), 0x07);
  EXPECT_EQ(t.screen.attrAt(2, 1), 0x07);
  // Suppression changes what is shown, not what is remembered. W gets bold red on blue from the
  // very first sequence: 4 + 8 for the foreground and 1 for the background give 0x1C.
  t.writer.setColorSuppressed(false);
  t.feed("W");
  EXPECT_EQ(t.screen.attrAt(2, 1), 0x1C) << "the colours were kept meanwhile";
}

TEST(ScreenWriter, ResetEmulatorForgetsColoursSavedPositionAndPendingSequence) {
  Terminal t;
  // Leaves as much state behind as it can: bold, blink, reverse and two colours, the byte 0x06
  // that blanks the next character, a saved position, and a sequence cut off after its digits.
  t.feed("\x1b[1;5;7;33;41m\x06\x1b[3;3H\x1b[s\x1b[12");
  t.writer.resetEmulator();
  EXPECT_EQ(t.writer.escapeBuffer(), "");
  // Minus one means that nothing is saved. Real positions count from 1, so it cannot be mistaken
  // for one.
  EXPECT_EQ(t.writer.savedRow(), -1);
  EXPECT_EQ(t.writer.savedCol(), -1);
  EXPECT_FALSE(t.writer.blankNext());
  // Every leftover would show here. With the cut-off sequence still pending, this ESC would be
  // drawn as text; with the blank pending, A would be missing; with the position kept, ESC [u
  // would go to column 3, row 3.
  t.feed("\x1b[1;1HA\x1b[u");
  EXPECT_EQ(t.screen.charAt(1, 1), 'A');
  EXPECT_EQ(t.screen.attrAt(1, 1), 0x07);
  EXPECT_EQ(t.console.whereX(), 2) << "nothing saved any more";
}

// The modes a board sets last for its call; a call starts with the configured iCE colours.
TEST(ScreenWriter, TheEndOfACallBringsBackTheStartModes) {
  Terminal t;
  // Takes effect at once and not just at the next call, as the check of the screen below shows.
  t.writer.setIceColorsAtStart(true);
  EXPECT_TRUE(t.screen.brightBackgrounds);
  // Changes each mode a call can change: iCE colours off, wrapping off, a region of rows 5 to 10.
  // Setting the region homes the cursor, so A lands in row 1, column 1.
  t.feed("\x1b[?33l\x1b[?7l\x1b[5;10r\x1b[44mA");
  EXPECT_FALSE(t.writer.iceColors());
  EXPECT_FALSE(t.writer.autoWrap());
  // Brings back the modes but not the cursor or the colours: the next character goes to column 2,
  // right after the A.
  t.writer.endCall();
  EXPECT_TRUE(t.writer.iceColors());
  // The writer's mode and the screen's flag are two values and have to change together, so both
  // are checked.
  EXPECT_TRUE(t.screen.brightBackgrounds);
  EXPECT_TRUE(t.writer.autoWrap());
  // Zero stands for no region, so that scrolling covers the whole window again.
  EXPECT_EQ(t.writer.regionBottom(), 0);
  t.feed("\x1b[104mB");
  // The background 104 is bright blue, 9, and the foreground is still grey, 7. With iCE colours
  // the top bit of 0x97 is part of the background and not blink.
  EXPECT_EQ(t.screen.attrAt(2, 1), 0x97) << "the colours stay; iCE shows the bright background";
  // The argument sets the iCE colours for this call and wins over the start value of true given
  // above.
  t.writer.beginCall(false);
  t.feed("C");
  EXPECT_FALSE(t.screen.brightBackgrounds);
  // The bright blue chosen before the call is still in force, but without iCE colours it is shown
  // as its normal form: 9 becomes 1, and 0x97 becomes 0x17.
  EXPECT_EQ(t.screen.attrAt(3, 1), 0x17);
}

TEST(ScreenWriter, WithoutAReplySinkAPositionRequestIsStillConsumed) {
  Terminal t;
  // A second writer on the same console, made without the reply callback, which is optional. The
  // Terminal's own writer takes no part in this test.
  ScreenWriter mute{t.console};
  for (char c : std::string_view("\x1b[6nA")) mute.writeReceived(static_cast<uint8_t>(c));
  // A in column 1 shows that the request left no trace: it was neither drawn nor did it move the
  // cursor.
  EXPECT_EQ(t.textAt(1, 1, 2), "A ");
}

// Chat mode runs the remote side in rows 1-14: sequences act inside that window.
TEST(ScreenWriter, ActsInsideASmallerWindow) {
  Terminal t;
  t.fill('.');
  // The window shrinks after the writer was built, so the writer must ask the console for its size
  // whenever it needs it and must not keep the 24 rows it started with.
  t.console.window(1, 1, 80, 14);
  t.console.gotoXY(3, 10);
  // Clears from column 3 of row 10 to the end of row 14, then reports row 10, column 3. The move
  // down by 99 stops at row 14, and the second report shows that the column was kept.
  t.feed("\x1b[0J\x1b[6n\x1b[99B\x1b[6n");
  EXPECT_EQ(t.screen.charAt(1, 14), ' ');
  EXPECT_EQ(t.screen.charAt(1, 15), '.') << "the rows below the window stay";
  EXPECT_EQ(t.screen.charAt(1, 9), '.');
  EXPECT_EQ(t.replies, "\x1b[10;3R\x1b[14;3R");
  // The clear must leave the window that was set, not the usual one of 24 rows.
  EXPECT_EQ(t.console.windowBottom(), 14);
  // A whole clear is bounded in the same way: it covers rows 1 to 14, and the dot in row 15 stays.
  t.feed("\x1b[2J");
  EXPECT_EQ(t.screen.charAt(1, 15), '.');
}

// The start of the cursor, where it must end up, and the one cell that must turn blank.
struct EraseLeftCase {
  int column, row;
  int cursorColumn, cursorRow;
  int blankColumn, blankRow;  // 0 = nothing erased
};

// Names the start position in a failure message; the suite gives its rows no names of their own,
// so GoogleTest numbers them.
void PrintTo(const EraseLeftCase& c, std::ostream* os) {
  *os << "column " << c.column << ", row " << c.row;
}

class EraseLeft : public ::testing::TestWithParam<EraseLeftCase> {};

// Calls eraseLeft directly instead of feeding bytes. It moves the cursor and blanks the cell it
// arrives at, whereas a received backspace moves without erasing.
TEST_P(EraseLeft, BlanksTheCharacterLeftOfTheCursor) {
  const EraseLeftCase& c = GetParam();
  Terminal t;
  t.fill('.');
  t.console.gotoXY(c.column, c.row);
  t.writer.eraseLeft();
  EXPECT_EQ(t.console.whereX(), c.cursorColumn);
  EXPECT_EQ(t.console.whereY(), c.cursorRow);
  // All 24 rows of the window are searched, so a blank in the wrong place fails as well as a
  // missing one.
  int blanks = 0;
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      if (t.screen.charAt(column, row) == ' ') {
        ++blanks;
        EXPECT_EQ(column, c.blankColumn);
        EXPECT_EQ(row, c.blankRow);
      }
  // The loop has nothing to compare when no blank turns up, so without this count an eraseLeft
  // that did nothing to the cells would pass it.
  EXPECT_EQ(blanks, c.blankColumn == 0 ? 0 : 1);
}

// Column 1 steps back to column 80 of the row above, so 1, 5 becomes 80, 4. In the top left corner
// there is nowhere to go: the cursor stays and no cell changes, which the two zeros stand for.
INSTANTIATE_TEST_SUITE_P(Cases, EraseLeft,
                         ::testing::Values(EraseLeftCase{10, 5, 9, 5, 9, 5},
                                           EraseLeftCase{1, 5, 80, 4, 80, 4},
                                           EraseLeftCase{80, 24, 79, 24, 79, 24},
                                           EraseLeftCase{1, 1, 1, 1, 0, 0}));

// Telnet commands are the line's business; the writer sees only the data bytes.
std::string withoutTelnetCommands(const std::string& bytes) {
  // Kept as char, like the bytes they are compared with. Where char is signed, a byte of 255 is -1
  // and would never equal the int 255.
  constexpr auto iac = static_cast<char>(255), sb = static_cast<char>(250),
                 se = static_cast<char>(240);
  std::string data;
  // Runs by index because one command can take up several bytes; the branches below move i to the
  // last byte they use, and the loop steps past it.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != iac) {
      data += bytes[i];
      continue;
    }
    // A lone IAC at the very end has no command after it and is dropped.
    if (++i >= bytes.size()) break;
    const char command = bytes[i];
    // Two IACs in a row are Telnet's way to send the data byte 255, so one of them is kept.
    if (command == iac) {
      data += iac;
    } else if (command == sb) {
      while (i + 1 < bytes.size() && !(bytes[i] == iac && bytes[i + 1] == se)) ++i;
      // The search stops on the IAC that closes the subnegotiation; this step moves on to the SE.
      // Without a closing pair the search runs to the last byte, and the rest of the input is
      // dropped.
      ++i;
    } else if (static_cast<uint8_t>(command) >= 251) {
      // FF FB 01 thus loses all three bytes. Commands below 250 have no option, so for them only
      // the IAC and the command go. The test above casts to uint8_t because a signed char would be
      // negative and fail it.
      ++i;  // WILL, WONT, DO, DONT and their option
    }
  }
  return data;
}

TEST(ScreenWriter, ABoardsOpeningLeavesNoProbesOnScreen) {
  // Opened as binary so that no line ends are converted; the capture has to reach the writer byte
  // for byte.
  std::ifstream file(std::string(DORV_CORPUS_DIR) + "/boards/enigma-opening.bin",
                     std::ios::binary);
  // Stops the test here, since an empty input would only bring a row of misleading failures
  // further down.
  ASSERT_TRUE(file) << "corpus missing";
  // This iterator reads every byte, spaces and line ends included; a plain istream_iterator would
  // skip white space.
  const std::string raw{std::istreambuf_iterator<char>(file), {}};
  Terminal t;
  // Marks row 25 with a letter and a colour before the feed, so that a scroll or a clear that
  // reaches too far down is noticed at the end.
  t.screen.put(1, 25, 'S', 0x1F);
  t.feed(withoutTelnetCommands(raw));

  // Both position requests arrive while the cursor is in the top left corner, hence 1;1 twice. An
  // answer missing, doubled or out of order changes the string.
  EXPECT_EQ(t.replies, "\x1b[?1;0c\x1b[1;1R\x1b[1;1R") << "the attributes and both position requests answered";
  // These are pieces that probes would leave if their sequences were drawn as text. The last one
  // is the widest: not one bracket may stand anywhere on the finished screen.
  for (std::string_view garbage : {"\x1b", "[0c", "[6n", "0;0 D", "[?", "25l", "33h", "["})
    EXPECT_FALSE(t.screenHolds(garbage)) << "left on screen: " << garbage;
  EXPECT_EQ(t.textAt(64, 16, 5), "lOGIN");
  EXPECT_EQ(t.textAt(64, 17, 5), "apply");
  EXPECT_EQ(t.textAt(64, 18, 7), "log off");
  // Cyan is 3, and bold adds 8, which makes 0x0B.
  EXPECT_EQ(t.screen.attrAt(64, 16), 0x0B) << "bold cyan";
  EXPECT_EQ(t.screen.charAt(1, 25), 'S') << "the status line stays";
  // The recording ends outside a sequence, so nothing of it may still be waiting for more bytes.
  EXPECT_EQ(t.writer.escapeBuffer(), "");
}

}  // namespace
}  // namespace dorv
