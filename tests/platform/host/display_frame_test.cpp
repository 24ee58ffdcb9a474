/*
 * Checks that renderFrameDiff turns the difference between two DisplayFrames into the right
 * terminal bytes. Most tests build a shown frame and a next one, change a few cells or the cursor,
 * and compare the escape sequences exactly, so they also fix how short the output must be. The
 * last test looks at the effect instead: it plays a long random sequence of diffs into a libvterm
 * terminal and compares its cells with each frame. There every diff builds on the terminal state
 * left by the ones before.
 */
#include "platform/host/display_frame.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

#include "platform/pc/cp437.h"

namespace dorv {
namespace {

// A fresh screen gives blanks in attribute 0x07 with the cursor at 1,1. The cursor is hidden by
// default, so tests about cells get no closing cursor move in their expected bytes.
DisplayFrame blankFrame(bool cursorVisible = false) {
  Screen screen;
  DisplayFrame frame = DisplayFrame::of(screen);
  frame.cursorVisible = cursorVisible;
  return frame;
}

std::string diff(const DisplayFrame& shown, const DisplayFrame& next, ColorMode mode = ColorMode::ansi16) {
  DisplayCapabilities caps;
  caps.colorMode = mode;
  std::string out;
  renderFrameDiff(&shown, next, caps, out);
  return out;
}

// Columns and rows count from 1. Each cell is two bytes, the character and then its attribute.
void put(DisplayFrame& f, int column, int row, uint8_t ch, uint8_t attr) {
  f.cells[Screen::offsetOf(column, row)] = ch;
  f.cells[Screen::offsetOf(column, row) + 1] = attr;
}

TEST(DisplayFrame, UnchangedFrameGivesNoBytes) {
  DisplayFrame a = blankFrame(true);
  put(a, 3, 4, 0xB0, 0x1E);
  EXPECT_EQ(diff(a, a), "");
  a.cursorVisible = false;
  EXPECT_EQ(diff(a, a), "");
}

// The position names the row before the column and leaves out what is 1: column 10 of row 5 is
// "5;10", row 25 at column 1 is just "25", and the top left corner has no numbers. The first pen
// starts with 0, which resets whatever the terminal had.
TEST(DisplayFrame, ChangedCellGivesItsPositionPenAndGlyph) {
  DisplayFrame a = blankFrame(), b = a;
  put(b, 10, 5, 0x01, 0x16);  // brown on blue
  EXPECT_EQ(diff(a, b), "\x1b[5;10H\x1b[0;33;44m☺");
  DisplayFrame c = a;
  put(c, 1, 1, 0xDB, 0x07);
  EXPECT_EQ(diff(a, c), "\x1b[H\x1b[0;37;40m█");
  DisplayFrame d = a;
  put(d, 1, 25, 0x00, 0x70);  // 0x00 shows as a blank
  EXPECT_EQ(diff(a, d), "\x1b[25H\x1b[0;30;47m ");
}

struct PenCase {
  uint8_t attr;
  ColorMode mode;
  const char* sgr;
};

// The low four bits are the foreground, the next three the background and bit 7 the blink. 0xCE is
// thus blink (5), foreground 14 (93) and background 4 (41). PC and ANSI colours swap the red and
// blue bits, so 1 and 4 change places, as do 3 and 6, while 5 stays.
const PenCase penCases[] = {
    {0x07, ColorMode::ansi16, "\x1b[0;37;40m"},
    {0x01, ColorMode::ansi16, "\x1b[0;34;40m"},   // PC blue is ANSI 4
    {0x04, ColorMode::ansi16, "\x1b[0;31;40m"},   // PC red is ANSI 1
    {0x06, ColorMode::ansi16, "\x1b[0;33;40m"},   // brown is ANSI yellow
    {0x03, ColorMode::ansi16, "\x1b[0;36;40m"},
    {0x05, ColorMode::ansi16, "\x1b[0;35;40m"},
    {0x08, ColorMode::ansi16, "\x1b[0;90;40m"},   // dark grey
    {0x09, ColorMode::ansi16, "\x1b[0;94;40m"},
    {0x0C, ColorMode::ansi16, "\x1b[0;91;40m"},
    {0x0E, ColorMode::ansi16, "\x1b[0;93;40m"},
    {0x0F, ColorMode::ansi16, "\x1b[0;97;40m"},
    {0x40, ColorMode::ansi16, "\x1b[0;30;41m"},
    {0x10, ColorMode::ansi16, "\x1b[0;30;44m"},
    {0x60, ColorMode::ansi16, "\x1b[0;30;43m"},
    {0x87, ColorMode::ansi16, "\x1b[0;5;37;40m"},  // blink
    {0xCE, ColorMode::ansi16, "\x1b[0;5;93;41m"},
    {0x09, ColorMode::ansi8, "\x1b[0;1;34;40m"},   // bright as bold
    {0x06, ColorMode::ansi8, "\x1b[0;33;40m"},
    {0x8F, ColorMode::ansi8, "\x1b[0;1;5;37;40m"},
    {0x06, ColorMode::trueColor, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
    {0x78, ColorMode::trueColor, "\x1b[0;38;2;85;85;85;48;2;170;170;170m"},
    {0x19, ColorMode::trueColor, "\x1b[0;38;2;85;85;255;48;2;0;0;170m"},
    {0xF4, ColorMode::trueColor, "\x1b[0;5;38;2;170;0;0;48;2;170;170;170m"},
};

TEST(DisplayFrame, PenOfEachAttribute) {
  for (const auto& c : penCases) EXPECT_EQ(fullPenSgr(c.attr, c.mode), c.sgr) << "attr " << int(c.attr);
}

// The six cells are neighbours, so no moves come between them and just the pen changes show. From
// 0x17 to 0x14 only the foreground differs, giving 31 alone; blink goes on with 5 and off with 25
// without repeating the colours.
TEST(DisplayFrame, PenChangesOnlyWhatDiffers) {
  DisplayFrame a = blankFrame(), b = a;
  put(b, 1, 2, 'A', 0x17);
  put(b, 2, 2, 'B', 0x17);
  put(b, 3, 2, 'C', 0x14);  // foreground only
  put(b, 4, 2, 'D', 0x94);  // blink on
  put(b, 5, 2, 'E', 0x14);  // blink off
  put(b, 6, 2, 'F', 0x24);  // background only
  EXPECT_EQ(diff(a, b), "\x1b[2H\x1b[0;37;44mAB\x1b[31mC\x1b[5mD\x1b[25mE\x1b[42mF");

  DisplayFrame c = a;
  put(c, 1, 3, 'x', 0x0F);
  // In eight colours 15 and 7 are both 37 and differ only in bold, so 22 alone is enough.
  put(c, 2, 3, 'y', 0x07);  // bold off in eight colours
  EXPECT_EQ(diff(a, c, ColorMode::ansi8), "\x1b[3H\x1b[0;1;37;40mx\x1b[22my");
}

// iCE colours: bit 7 is a bright background, never a blink.
TEST(DisplayFrame, BrightBackgroundsInsteadOfBlink) {
  // The background now has four bits: 0x97 has background 9, bright blue, which is 104.
  EXPECT_EQ(fullPenSgr(0x97, ColorMode::ansi16, true), "\x1b[0;37;104m");
  EXPECT_EQ(fullPenSgr(0xCE, ColorMode::ansi16, true), "\x1b[0;93;101m");
  EXPECT_EQ(fullPenSgr(0x97, ColorMode::trueColor, true), "\x1b[0;38;2;170;170;170;48;2;85;85;255m");
  // Eight colours have no bright backgrounds, so 9 falls back to plain blue, 44, and still does
  // not blink.
  EXPECT_EQ(fullPenSgr(0x97, ColorMode::ansi8, true), "\x1b[0;37;44m");

  DisplayFrame a = blankFrame(), b = a;
  put(b, 1, 2, 'A', 0x14);
  put(b, 2, 2, 'B', 0x94);
  // The flag is set in both frames, because a difference in it alone redraws the whole screen, as
  // the next test shows.
  a.brightBackgrounds = b.brightBackgrounds = true;
  EXPECT_EQ(diff(a, b), "\x1b[2H\x1b[0;31;44mA\x1b[104mB");
}

// The cell bytes are the same in both frames, but the flag changes what bit 7 means. Comparing
// cells alone would leave Z blinking on the terminal.
TEST(DisplayFrame, TurningBrightBackgroundsOnRedrawsEveryCell) {
  DisplayFrame a = blankFrame();
  put(a, 80, 24, 'Z', 0x97);
  DisplayFrame b = a;
  b.brightBackgrounds = true;
  const std::string out = diff(a, b);
  EXPECT_NE(out.find("\x1b[H"), std::string::npos) << "from the first cell";
  EXPECT_NE(out.find("\x1b[104mZ"), std::string::npos);
  // A blink listed ahead of a colour would contain "5;". The move to row 25 has no semicolon, so
  // it does not match.
  EXPECT_EQ(out.find("5;"), std::string::npos) << "no blink";
}

TEST(DisplayFrame, CursorMovesOnlyWhenNeeded) {
  DisplayFrame a = blankFrame(), b = a;
  put(b, 5, 7, 'a', 0x07);
  put(b, 9, 7, 'b', 0x07);   // same row further on: move forward
  put(b, 10, 7, 'c', 0x07);  // next cell: no move
  put(b, 1, 8, 'd', 0x07);   // next row: position
  // After 'a' in column 5 the cursor stands in column 6, so column 9 is 3 steps forward.
  EXPECT_EQ(diff(a, b), "\x1b[7;5H\x1b[0;37;40ma\x1b[3Cbc\x1b[8Hd");
}

// After a character in the last column, terminals may hold the cursor there until the next one
// comes. The renderer therefore sends the position and does not count on a wrap to the next row.
TEST(DisplayFrame, AfterTheLastColumnThePositionIsSetAgain) {
  DisplayFrame a = blankFrame(), b = a;
  put(b, 80, 3, 'z', 0x07);
  put(b, 1, 4, 'y', 0x07);
  EXPECT_EQ(diff(a, b), "\x1b[3;80H\x1b[0;37;40mz\x1b[4Hy");
}

TEST(DisplayFrame, CursorFollowsTheScreen) {
  DisplayFrame shown = blankFrame(true);
  shown.cursorColumn = 4;
  shown.cursorRow = 2;

  DisplayFrame moved = shown;
  moved.cursorColumn = 20;
  moved.cursorRow = 10;
  EXPECT_EQ(diff(shown, moved), "\x1b[10;20H");

  DisplayFrame drawn = shown;  // drawing elsewhere brings the cursor back
  put(drawn, 1, 1, 'q', 0x07);
  EXPECT_EQ(diff(shown, drawn), "\x1b[H\x1b[0;37;40mq\x1b[2;4H");

  DisplayFrame typed = shown;  // a character typed at the cursor leaves it one on
  // The shown cursor already stands at the changed cell, and writing there leaves it in column 5,
  // where the frame wants it. No move is needed before or after.
  put(typed, 4, 2, 'q', 0x07);
  typed.cursorColumn = 5;
  EXPECT_EQ(diff(shown, typed), "\x1b[0;37;40mq");

  DisplayFrame hidden = shown;
  hidden.cursorVisible = false;
  EXPECT_EQ(diff(shown, hidden), "\x1b[?25l");
  put(hidden, 1, 1, 'q', 0x07);
  // The cursor is hidden before anything is drawn, and it is not brought back afterwards since
  // nobody sees it.
  EXPECT_EQ(diff(shown, hidden), "\x1b[?25l\x1b[H\x1b[0;37;40mq");

  DisplayFrame hiddenShown = blankFrame(false);
  EXPECT_EQ(diff(hiddenShown, shown), "\x1b[2;4H\x1b[?25h") << "a hidden cursor's place is unknown";
}

TEST(DisplayFrame, CursorStringsComeFromTheCapabilities) {
  DisplayCapabilities caps;
  caps.hideCursor = "<hide>";
  caps.showCursor = "<show>";
  DisplayFrame shown = blankFrame(true), next = shown;
  next.cursorVisible = false;
  std::string out;
  renderFrameDiff(&shown, next, caps, out);
  EXPECT_EQ(out, "<hide>");
  out.clear();
  renderFrameDiff(&next, shown, caps, out);
  // Both frames have the cursor at 1,1, yet its position is sent before it is shown, as a hidden
  // cursor may be anywhere.
  EXPECT_EQ(out, "\x1b[H<show>");
}

TEST(DisplayFrame, WithoutShownFrameEveryCellIsDrawn) {
  DisplayFrame next = blankFrame(true);
  std::string out;
  renderFrameDiff(nullptr, next, DisplayCapabilities{}, out);
  // One pen serves the whole screen, as all blanks share an attribute. Each later row needs its
  // own position because the row before ended in the last column.
  std::string expected = "\x1b[H\x1b[0;37;40m";
  for (int row = 1; row <= screenRows; ++row) {
    if (row > 1) expected += "\x1b[" + std::to_string(row) + "H";
    expected += std::string(screenColumns, ' ');
  }
  expected += "\x1b[H\x1b[?25h";
  EXPECT_EQ(out, expected);
}

// The renderer's output, played into libvterm, must give exactly the frame: every glyph
// and colour after every step of a random sequence of frames.
class VtermModel {
 public:
  VtermModel() : vt_(vterm_new(screenRows, screenColumns)) {
    // The glyphs are sent as UTF-8, which libvterm must be told. The screen has to be reset before
    // its first use.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~VtermModel() { vterm_free(vt_); }
  void push(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell cell(int column, int row) const {
    VTermScreenCell c{};
    // libvterm counts rows and columns from 0, the frame from 1.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// A failed ASSERT leaves only this function, so the caller has to ask for a fatal failure itself.
void expectShows(const VtermModel& model, const DisplayFrame& frame, ColorMode mode, int step) {
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      VTermScreenCell c = model.cell(column, row);
      uint8_t ch = frame.cells[Screen::offsetOf(column, row)];
      uint8_t attr = frame.cells[Screen::offsetOf(column, row) + 1];
      // An erased cell holds no character in libvterm; it counts as a blank.
      char32_t glyph = c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ';
      ASSERT_EQ(glyph, cp437ToUnicode(ch)) << "step " << step << " cell " << column << "," << row;
      ASSERT_EQ(c.attrs.blink, attrBlinks(attr) ? 1u : 0u) << "step " << step;
      if (mode == ColorMode::trueColor) {
        ASSERT_TRUE(VTERM_COLOR_IS_RGB(&c.fg));
        const Rgb& fg = vgaPalette[attrForeground(attr)];
        const Rgb& bg = vgaPalette[attrBackground(attr)];
        ASSERT_EQ((Rgb{c.fg.rgb.red, c.fg.rgb.green, c.fg.rgb.blue}), fg) << "step " << step;
        ASSERT_EQ((Rgb{c.bg.rgb.red, c.bg.rgb.green, c.bg.rgb.blue}), bg) << "step " << step;
      } else {
        // The 16-colour pens must arrive as palette indexes in ANSI order, so foreground 1 in the
        // attribute, PC blue, is index 4 here.
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg));
        ASSERT_EQ(c.fg.indexed.idx, pcToAnsiColor[attrForeground(attr)]) << "step " << step;
        ASSERT_EQ(c.bg.indexed.idx, pcToAnsiColor[attrBackground(attr)]) << "step " << step;
      }
    }
  }
  // The renderer does not keep a hidden cursor in place, so its position is compared only when
  // visible.
  if (frame.cursorVisible) {
    ASSERT_EQ(model.cursor().row, frame.cursorRow - 1) << "step " << step;
    ASSERT_EQ(model.cursor().col, frame.cursorColumn - 1) << "step " << step;
  }
}

TEST(DisplayFrame, PlayedIntoATerminalGivesTheFrame) {
  for (ColorMode mode : {ColorMode::ansi16, ColorMode::trueColor}) {
    // The fixed seed makes every run the same, and seeding inside the loop gives both colour modes
    // the same frames.
    std::mt19937 random(1234);
    VtermModel model;
    DisplayCapabilities caps;
    caps.colorMode = mode;
    DisplayFrame shown = blankFrame(true);
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    renderFrameDiff(nullptr, shown, caps, out);
    model.push(out);
    for (int step = 0; step < 200; ++step) {
      DisplayFrame next = shown;
      // Every tenth step changes much of the screen, the others at most 39 cells, so long redraws
      // and scattered small changes both occur. A cell may be picked twice; the later value
      // counts.
      int changes = step % 10 == 0 ? 2000 : static_cast<int>(random() % 40);
      for (int i = 0; i < changes; ++i) {
        std::size_t cell = random() % (screenColumns * screenRows);
        next.cells[cell * 2] = static_cast<uint8_t>(random());
        // a run of cells in one colour, as text comes
        next.cells[cell * 2 + 1] = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0x1E);
      }
      next.cursorVisible = random() % 4 != 0;
      next.cursorColumn = 1 + static_cast<int>(random() % screenColumns);
      next.cursorRow = 1 + static_cast<int>(random() % screenRows);
      out.clear();
      renderFrameDiff(&shown, next, caps, out);
      model.push(out);
      expectShows(model, next, mode, step);
      if (HasFatalFailure()) return;
      // The terminal is not cleared between steps, so the next diff must start from exactly this
      // frame. A cell that one diff missed would stay wrong.
      shown = next;
    }
  }
}

}  // namespace
}  // namespace dorv
