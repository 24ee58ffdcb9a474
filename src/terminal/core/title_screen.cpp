/*
 * Builds the start-up picture in memory as character and attribute pairs and hands out one shared
 * copy. Drawing goes through a small canvas that turns 1-based columns and rows into byte offsets.
 * Later steps paint over earlier ones: background, panel, frame, frame labels, big name, rule and
 * text lines. Two steps, the name's shadow and the recoloured dots, read characters back from the
 * image, so they depend on what was drawn before them.
 */
#include "terminal/core/title_screen.h"

#include <string>
#include <string_view>

namespace dorv {

namespace {

constexpr int columns = screenColumns;
constexpr int rows = 24;

// The product name in a block font, six rows high; "#" is a solid block.
struct Glyph {
  // All six strings of one glyph need the same length, because the step to the next letter is
  // taken from row 0 alone.
  std::array<std::string_view, 6> rows;
};
constexpr Glyph bigD{{"##### ", "##  ##", "##  ##", "##  ##", "##  ##", "##### "}};
constexpr Glyph bigO{{"      ", "      ", " #### ", "##  ##", "##  ##", " #### "}};
constexpr Glyph bigR{{"      ", "      ", "## ###", "###   ", "##    ", "##    "}};
constexpr Glyph bigV{{"      ", "      ", "##  ##", "##  ##", " #### ", "  ##  "}};
constexpr Glyph bigT{{"######", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  "}};
constexpr Glyph bigE{{"      ", "      ", " #### ", "######", "##    ", " #####"}};
constexpr Glyph bigM{{"       ", "       ", "###### ", "## # ##", "## # ##", "## # ##"}};
constexpr std::array<const Glyph*, 4> dorv = {&bigD, &bigO, &bigR, &bigV};
constexpr std::array<const Glyph*, 4> term = {&bigT, &bigE, &bigR, &bigM};
constexpr int glyphGap = 1, wordGap = 3;

// Colours of the letters row by row, "Dorv" warm and "Term" cool.
constexpr std::array<uint8_t, 6> dorvColors = {0x0F, 0x0E, 0x0E, 0x0C, 0x0C, 0x04};
constexpr std::array<uint8_t, 6> termColors = {0x0F, 0x0B, 0x0B, 0x03, 0x03, 0x09};

// Combined with a foreground by OR, so foregrounds must stay in the low four bits: 0x10 | 0x0E
// gives 0x1E, yellow on blue.
constexpr uint8_t panel = 0x10;  // blue background inside the frame
constexpr uint8_t solid = 0xDB, lightShade = 0xB0, mediumShade = 0xB1, darkShade = 0xB2;
constexpr uint8_t middleDot = 0xFA;

class Canvas {
 public:
  explicit Canvas(TitleImage& image) : image_(image) {}

  // Cells outside the 1-based drawing area are dropped silently, so callers may run over an edge.
  void put(int column, int row, uint8_t ch, uint8_t attr) {
    if (column < 1 || column > columns || row < 1 || row > rows) return;
    // Two bytes per cell, row after row: on an 80-column screen, column 5 of row 2 is at (80 + 4)
    // * 2 = 168.
    auto at = static_cast<std::size_t>(((row - 1) * columns + column - 1) * 2);
    image_[at] = ch;
    image_[at + 1] = attr;
  }
  // Unlike put, this has no range check; the caller must pass a column and row inside the area.
  uint8_t charAt(int column, int row) const {
    return image_[static_cast<std::size_t>(((row - 1) * columns + column - 1) * 2)];
  }
  // One byte fills one cell, so strings must hold single-byte screen codes, not UTF-8.
  void text(int column, int row, std::string_view s, uint8_t attr) {
    for (char c : s) put(column++, row, static_cast<uint8_t>(c), attr);
  }
  void centred(int row, std::string_view s, uint8_t attr) {
    // With 80 columns, a 12-character text starts at 68 / 2 + 1 = 35; an odd remainder leaves the
    // spare column on the right.
    text((columns - static_cast<int>(s.size())) / 2 + 1, row, s, attr);
  }
  void fill(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attr) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) put(x, y, ch, attr);
  }

 private:
  TitleImage& image_;
};

void drawFrame(Canvas& c, int x1, int y1, int x2, int y2, uint8_t attr) {
  c.put(x1, y1, 0xC9, attr);
  c.put(x2, y1, 0xBB, attr);
  c.put(x1, y2, 0xC8, attr);
  c.put(x2, y2, 0xBC, attr);
  for (int x = x1 + 1; x < x2; ++x) {
    c.put(x, y1, 0xCD, attr);
    c.put(x, y2, 0xCD, attr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    c.put(x1, y, 0xBA, attr);
    c.put(x2, y, 0xBA, attr);
  }
}

// Shade bars that fade from the edges of the screen towards the panel.
void drawFadeRow(Canvas& c, int row) {
  constexpr std::array<uint8_t, 4> ramp = {lightShade, mediumShade, darkShade, solid};
  for (int x = 1; x <= columns; ++x) {
    // Distance from the nearer edge, 0 at both ends, which makes the two halves mirror each other.
    const int fromEdge = x <= columns / 2 ? x - 1 : columns - x;
    // Ten columns per shade, held at the last one: on 80 columns, x = 25 gives 24 / 10 = 2, the
    // dark shade, and x = 31 to 50 are solid.
    const auto step = static_cast<std::size_t>(fromEdge / 10 < 3 ? fromEdge / 10 : 3);
    c.put(x, row, ramp[step], 0x01);
  }
}

int wordWidth(const std::array<const Glyph*, 4>& word) {
  int width = 0;
  for (const Glyph* g : word) width += static_cast<int>(g->rows[0].size()) + glyphGap;
  // The loop adds a gap after every glyph; the last one is not part of the word. "Dorv" is 4 * 7 -
  // 1 = 27 wide.
  return width - glyphGap;
}

// Draws a word's glyphs from left; returns the column after it.
int drawWord(Canvas& c, const std::array<const Glyph*, 4>& word, int left, int top,
             const std::array<uint8_t, 6>& colors) {
  for (const Glyph* g : word) {
    for (int r = 0; r < 6; ++r) {
      std::string_view row = g->rows[static_cast<std::size_t>(r)];
      for (int x = 0; x < static_cast<int>(row.size()); ++x)
        if (row[static_cast<std::size_t>(x)] == '#')
          c.put(left + x, top + r, solid, static_cast<uint8_t>(panel | colors[static_cast<std::size_t>(r)]));
    }
    left += static_cast<int>(g->rows[0].size()) + glyphGap;
  }
  return left;
}

// The name is 27 + 3 + 28 = 58 columns wide, so on 80 columns it starts at 12 and "Term" at 42.
// The shadow looks for solid cells with a blank to their lower right, so it must follow both words
// and needs a panel already filled with spaces.
void drawBigName(Canvas& c, int top) {
  const int width = wordWidth(dorv) + wordGap + wordWidth(term);
  const int left = (columns - width) / 2 + 1;
  drawWord(c, dorv, left, top, dorvColors);
  drawWord(c, term, left + wordWidth(dorv) + wordGap, top, termColors);
  // A shadow one cell down and right wherever it falls on the empty panel.
  for (int y = top + 6; y >= top + 1; --y)
    for (int x = left + width; x >= left + 1; --x)
      if (c.charAt(x - 1, y - 1) == solid && c.charAt(x, y) == ' ') c.put(x, y, mediumShade, panel | 0x00);
}

TitleImage makeTitleScreen() {
  TitleImage image{};
  Canvas c(image);
  c.fill(1, 1, columns, rows, ' ', 0x07);
  drawFadeRow(c, 1);
  drawFadeRow(c, rows);

  // Filled before the frame is drawn, since the fill covers the frame's cells too.
  c.fill(3, 2, 78, 23, ' ', panel | 0x0F);
  drawFrame(c, 3, 2, 78, 23, panel | 0x09);
  // The labels replace parts of the frame's top line, so they come after it; the end pieces join
  // the double line to the text.
  c.text(5, 2, "\xB5 ", panel | 0x09);
  c.text(7, 2, "DorvTerm", panel | 0x0E);
  c.text(15, 2, " \xC6", panel | 0x09);
  c.text(66, 2, "\xB5 ", panel | 0x09);
  c.text(68, 2, "v1.21", panel | 0x0F);
  c.text(73, 2, " \xC6", panel | 0x09);

  drawBigName(c, 5);

  // A rule under the name, bright in the middle and fading to the sides.
  for (int x = 8; x <= 73; ++x) {
    // Columns 40 and 41 both give 1 and the ends, 8 and 73, both give 33, so the fade is
    // symmetrical: brightest from 30 to 51, darkest outside 18 to 63.
    const int fromMiddle = x < 41 ? 41 - x : x - 40;
    const uint8_t attr = fromMiddle < 12 ? 0x0B : fromMiddle < 24 ? 0x03 : 0x01;
    c.put(x, 13, 0xC4, static_cast<uint8_t>(panel | attr));
  }
  // Overwrites the middle of the rule; the spaces keep the line clear of the ornament.
  c.centred(13, " \x04 ", panel | 0x0E);

  c.centred(15, "Fast menus terminal for BBS Systems", panel | 0x0F);
  c.centred(17, "Version 1.21", panel | 0x0E);

  constexpr std::string_view features[] = {"ANSI colour", "CP437", "Telnet", "Serial lines", "Scripts"};
  std::string line;
  for (std::string_view f : features) {
    // The separator goes before each feature but the first, so none trails and the centring stays
    // true.
    if (!line.empty()) line += std::string("  ") + static_cast<char>(middleDot) + "  ";
    line += f;
  }
  c.centred(19, line, panel | 0x07);
  // The dots between the features in blue, as on the help screen.
  for (int x = 4; x < 78; ++x)
    if (c.charAt(x, 19) == middleDot) c.put(x, 19, middleDot, panel | 0x09);

  c.centred(21, "Dial with ATDT host:port  \xB3  Alt-X leaves", panel | 0x03);
  return image;
}

}  // namespace

const TitleImage& titleScreen() {
  // Built on the first call; later calls return the same image, so the reference stays valid
  // between them.
  static const TitleImage image = makeTitleScreen();
  return image;
}

}  // namespace dorv
