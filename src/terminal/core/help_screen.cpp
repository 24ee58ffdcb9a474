/*
 * Covers rows 1 to 24 with a picture of the command keys and takes it away again. The picture is
 * built once, from fixed title lines and the help rows of the command table, as character and
 * attribute byte pairs that can be copied straight to the video buffer. While it shows, the time
 * and date run on the status line until a key comes. Then the covered rows, the status line and
 * the cursor position are put back, in that order.
 */
#include "terminal/core/help_screen.h"

#include <cstdio>
#include <string_view>

#include "shared/window/screen_copy.h"
#include "terminal/core/command_table.h"

namespace dorv {

namespace {

constexpr uint8_t blueBlank = 0x01;   // blanks, and the dots of the key list
constexpr uint8_t titleAttr = 0x1F;   // white on blue
constexpr uint8_t keyAttr = 0x0F;     // bright white
constexpr uint8_t textAttr = 0x0B;    // light cyan
constexpr uint8_t lastRowAttr = 0x0F;
constexpr uint8_t middleDot = 0xFA;
constexpr uint8_t clockAttr = 0x70;   // black on grey
constexpr int titleLeft = 3, titleRight = 77;
constexpr int shadeCount = 6;
constexpr int clockLastColumn = 24;

constexpr std::string_view titleText = "  DorvTerm Ver. 1.21  - Fast menus terminal for BBS Systems  ";
constexpr std::string_view subtitleText = "    Keys of the terminal screen - press any key to return    ";
static_assert(titleText.size() == subtitleText.size());
// Between the frame columns 3 and 77 lie 73 columns; six shades on each side leave 61 for the
// text. The check above holds the subtitle to the same length, so a text that does not fit fails
// to compile.
static_assert(titleText.size() + 2 * shadeCount == titleRight - titleLeft - 1);

// The key list takes rows 6 to 21 of the screen, each in two halves.
constexpr int firstKeyRow = 6, lastKeyRow = 21;

void put(HelpImage& image, int column, int row, uint8_t ch, uint8_t attr) {
  const std::size_t at = Screen::offsetOf(column, row);
  image[at] = ch;
  image[at + 1] = attr;
}

void fillRow(HelpImage& image, int row, uint8_t attr) {
  for (int column = 1; column <= screenColumns; ++column) put(image, column, row, ' ', attr);
}

void putText(HelpImage& image, int column, int row, std::string_view text, uint8_t attr) {
  for (char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    put(image, column++, row, ch, ch == ' ' ? blueBlank : attr);
  }
}

// The key name from keyColumn, dots up to the column before the description, then the
// description.
void putEntry(HelpImage& image, const CommandHelp& help) {
  // Left names start at column 4 with descriptions at 15, right ones at 45 and 56. A
  // five-character name on the left fills 4 to 8 and gets dots in 9 to 14; one of eleven or more
  // gets none.
  const int keyColumn = help.half == CommandHelp::Half::left ? 4 : 45;
  const int textColumn = keyColumn + 11;
  putText(image, keyColumn, help.row, help.key, keyAttr);
  for (int column = keyColumn + static_cast<int>(help.key.size()); column < textColumn; ++column)
    put(image, column, help.row, middleDot, blueBlank);
  putText(image, textColumn, help.row, help.text, textAttr);
}

void putTitleLine(HelpImage& image, int row, std::string_view text) {
  put(image, titleLeft, row, frame::vertical, titleAttr);
  int column = titleLeft + 1;
  for (int i = 0; i < shadeCount; ++i) put(image, column++, row, frame::shade, titleAttr);
  for (char c : text) put(image, column++, row, static_cast<uint8_t>(c), titleAttr);
  for (int i = 0; i < shadeCount; ++i) put(image, column++, row, frame::shade, titleAttr);
  put(image, titleRight, row, frame::vertical, titleAttr);
}

void putFrameLine(HelpImage& image, int row, uint8_t leftCorner, uint8_t rightCorner) {
  put(image, titleLeft, row, leftCorner, titleAttr);
  for (int column = titleLeft + 1; column < titleRight; ++column) put(image, column, row, frame::horizontal, titleAttr);
  put(image, titleRight, row, rightCorner, titleAttr);
}

HelpImage buildHelpImage() {
  HelpImage image{};
  for (int row = 1; row <= 23; ++row) fillRow(image, row, blueBlank);
  fillRow(image, 24, lastRowAttr);

  putFrameLine(image, 1, frame::topLeft, frame::topRight);
  putTitleLine(image, 2, titleText);
  putTitleLine(image, 3, subtitleText);
  putFrameLine(image, 4, frame::bottomLeft, frame::bottomRight);

  // The commands' own help rows; a half no command claims stays blank.
  for (const Command& command : commandTable()) {
    // A command whose help row is outside 6 to 21 gets no entry, which also keeps the title frame
    // from being overwritten.
    if (command.help.row >= firstKeyRow && command.help.row <= lastKeyRow) putEntry(image, command.help);
  }
  return image;
}

}  // namespace

// The first call builds the image and later calls return the same object, so the command table is
// read only once.
const HelpImage& helpImage() {
  static const HelpImage image = buildHelpImage();
  return image;
}

void HelpScreen::showHelpScreen() {
  Console& console = windows_.console();
  Screen& screen = windows_.screen();
  Keyboard& keyboard = windows_.keyboard();
  const int cursorColumn = screen.cursorColumn;
  const int cursorRow = screen.cursorRow;
  // The snow check of the copies has no effect on this screen.

  HelpImage saved{};
  copyFromScreen(screen.videoBuffer, saved, terminalAreaBytes);
  copyToScreen(helpImage(), screen.videoBuffer, terminalAreaBytes);

  windows_.hideCursor();
  // The full-screen window lasts until drawStatusLine below sets the terminal window again.
  console.window(1, 1, screenColumns, screenRows);

  drawDateTime();
  for (;;) {
    // Each 100 ms wait without a key redraws the time, and this refresh brings it to the display
    // before the next wait.
    windows_.display().refreshDisplay(true);
    if (keyboard.waitForKey(refreshMillis)) break;
    drawDateTime();
  }
  keyboard.readKey();  // only its first code: an extended key's scan code stays

  windows_.showCursor();
  copyToScreen(saved, screen.videoBuffer, terminalAreaBytes);
  statusLine_.drawStatusLine();
  // Set last, since redrawing the status line may move the cursor.
  screen.cursorColumn = cursorColumn;
  screen.cursorRow = cursorRow;
}

void HelpScreen::drawDateTime() {
  const std::tm now = clock_.localTime();
  char text[40];
  // Gives 22 characters, as in 14:05:09 and 03/07/2024 with their blanks, month before day; the
  // loops below fill up to column 24.
  std::snprintf(text, sizeof text, " %02d:%02d:%02d   %02d/%02d/%04d", now.tm_hour, now.tm_min, now.tm_sec,
                now.tm_mon + 1, now.tm_mday, now.tm_year + 1900);
  Screen& screen = windows_.screen();
  int column = 1;
  for (const char* c = text; *c != '\0' && column <= clockLastColumn; ++c)
    screen.put(column++, screenRows, static_cast<uint8_t>(*c), clockAttr);
  while (column <= clockLastColumn) screen.put(column++, screenRows, ' ', clockAttr);
}

}  // namespace dorv
