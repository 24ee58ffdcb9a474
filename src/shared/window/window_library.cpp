/*
 * Draws framed pop-up windows, menus and the error box on the text screen, and removes a window by
 * putting back the screen copy taken before it was drawn. Opening and restoring work as a stack,
 * so each openPopup needs its own restoreScreen, innermost first. The frame recorded with the top
 * level is what writeAt consults to keep text off the border. Menus and the error box draw first
 * and then wait on the keyboard.
 */
#include "shared/window/window_library.h"

#include <algorithm>
#include <stdexcept>

#include "shared/window/screen_copy.h"
#include "platform/pc/cp437.h"

namespace dorv {

namespace {

constexpr int terminalRows = 24;


// The result is a view into item, so the item must outlive it.
std::string_view itemText(const std::string& item) {
  return std::string_view(item).substr(0, std::min(item.size(), menuItemLength));
}

}  // namespace

WindowLibrary::WindowLibrary(Console& console, Keyboard& keyboard, Clock& clock, DisplayRefresh& display)
    : console_(console), keyboard_(keyboard), clock_(clock), display_(display) {
  // A cursor hidden at start-up is not remembered; rememberedShape_ then stays at the normal
  // shape, so showCursor has a visible one to set.
  if (console_.screen().cursorVisible()) rememberedShape_ = console_.screen().cursorShape;
}

void WindowLibrary::saveScreen() {
  savedColumn_ = screen().cursorColumn;
  savedRow_ = screen().cursorRow;
  ++saveDepth_;
  if (saveDepth_ <= saveLevels) {
    copyFromScreen(screen().videoBuffer, levels_[saveDepth_ - 1], screenBytes);
    // A frame left from an earlier window at this level would make writeAt skip cells where no
    // border stands now. openPopup records the new frame once it is drawn.
    frames_[saveDepth_ - 1].reset();
  }
}

std::optional<WindowLibrary::Frame> WindowLibrary::topFrame() const {
  if (saveDepth_ < 1 || saveDepth_ > saveLevels) return std::nullopt;
  return frames_[saveDepth_ - 1];
}

// With nothing saved this still resets the window and the cursor. The popped level's entry in
// frames_ may stay behind, because topFrame looks only at the current depth and the next save
// clears it.
void WindowLibrary::restoreScreen() {
  if (saveDepth_ > 0) {
    if (saveDepth_ <= saveLevels) copyToScreen(levels_[saveDepth_ - 1], screen().videoBuffer, screenBytes);
    --saveDepth_;
  }
  console_.window(1, 1, screenColumns, terminalRows);
  // The console keeps its cursor inside the window; a cursor saved on the status line
  // comes back on the last row of the terminal area.
  screen().cursorColumn = std::clamp(savedColumn_, 1, screenColumns);
  screen().cursorRow = std::clamp(savedRow_, 1, terminalRows);
}

// The check covers the five slots, not saveDepth_: a level that is not in use returns whatever its
// buffer last held.
const VideoBuffer& WindowLibrary::savedLevel(int level) const {
  if (level < 1 || level > saveLevels) throw std::out_of_range("screen save level out of range");
  return levels_[level - 1];
}

// Positions are screen positions, not window ones. Dropping cells off the screen lets openPopup
// draw a shadow that reaches two columns and one row beyond a frame at the edge.
void WindowLibrary::putClipped(int column, int row, uint8_t ch, uint8_t attr) {
  if (column < 1 || column > screenColumns || row < 1 || row > screenRows) return;
  console_.putCell(column, row, ch, attr);
}

// The screen is saved before anything is drawn, so the copy shows what lies under the window. The
// title comes after the frame because it overwrites part of the top line.
void WindowLibrary::openPopup(int x1, int y1, int x2, int y2, std::string_view title) {
  saveScreen();
  // A window given partly off the screen is drawn on it: the frame must stay drawable
  // and the console window valid.
  x1 = std::clamp(x1, 1, screenColumns);
  y1 = std::clamp(y1, 1, screenRows);
  // The lower bound is the x1 already clamped, so the right edge never falls left of the left one:
  // x1 = 90 becomes 80, and x2 then becomes 80 too.
  x2 = std::clamp(x2, x1, screenColumns);
  y2 = std::clamp(y2, y1, screenRows);

  useNormalColors();
  // Smaller boxes have no cell between their borders, and the inner window would have its edges
  // crossed.
  if (x2 - x1 >= 2 && y2 - y1 >= 2) {
    console_.window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    console_.clrScr();
  }

  console_.window(1, 1, screenColumns, screenRows);
  const uint8_t frameAttr = palette_.frame();
  putClipped(x1, y1, frame::topLeft, frameAttr);
  for (int x = x1 + 1; x < x2; ++x) putClipped(x, y1, frame::horizontal, frameAttr);
  putClipped(x2, y1, frame::topRight, frameAttr);
  for (int y = y1 + 1; y < y2; ++y) {
    putClipped(x1, y, frame::vertical, frameAttr);
    putClipped(x2, y, frame::vertical, frameAttr);
  }
  putClipped(x1, y2, frame::bottomLeft, frameAttr);
  for (int x = x1 + 1; x < x2; ++x) putClipped(x, y2, frame::horizontal, frameAttr);
  putClipped(x2, y2, frame::bottomRight, frameAttr);

  if (palette_.shadowOn) {
    const uint8_t shadowAttr = palette_.shadow();
    // The shadow starts one row down and two columns in. For a frame from (30, 9) to (51, 15) it
    // fills columns 52 and 53 on rows 10 to 15, then columns 32 to 53 on row 16.
    for (int y = y1 + 1; y <= y2; ++y) {
      putClipped(x2 + 1, y, frame::shade, shadowAttr);
      putClipped(x2 + 2, y, frame::shade, shadowAttr);
    }
    for (int x = x1 + 2; x <= x2 + 2; ++x) putClipped(x, y2 + 1, frame::shade, shadowAttr);
  }

  // The title is centred on the top line; one longer than the line between the corners
  // is cut to it, and one that would reach a corner moves inside.
  const int room = std::max(0, x2 - x1 - 1);
  if (title.size() > static_cast<std::size_t>(room)) title = title.substr(0, static_cast<std::size_t>(room));
  const int titleLength = static_cast<int>(title.size());
  int titleColumn = (x1 + x2) / 2 - titleLength / 2;
  // The start is kept between x1 + 1 and the last column from which the title ends before the
  // right corner. With x1 = 30, x2 = 51 and 13 characters, it is 40 - 6 = 34, within 31 to 38.
  titleColumn = std::min(std::max(titleColumn, x1 + 1), x2 - titleLength);
  for (std::size_t i = 0; i < title.size(); ++i) {
    putClipped(titleColumn + static_cast<int>(i), y1, static_cast<uint8_t>(title[i]), palette_.header());
  }
  if (saveDepth_ >= 1 && saveDepth_ <= saveLevels) frames_[saveDepth_ - 1] = Frame{x1, y1, x2, y2};

  useNormalColors();
  // The window includes the border, so (1, 1) is the corner and the first free cell is (2, 2).
  console_.window(x1, y1, x2, y2);
}

void WindowLibrary::writeAt(int x, int y, std::string_view text) { writeAt(x, y, text, console_.textAttr()); }

void WindowLibrary::writeAt(int x, int y, std::string_view text, uint8_t attr) {
  if (y < 1 || y > console_.windowHeight()) return;
  const int row = console_.windowTop() + y - 1;
  int column = x;
  // Text that does not fit its window is cut inside the frame, never written over it.
  const std::optional<Frame> frame = topFrame();
  for (char c : text) {
    if (column > console_.windowWidth()) break;
    const int screenColumn = console_.windowLeft() + column - 1;
    // Cells left of the window or on the frame are skipped but still counted, so the rest of the
    // text keeps its place: with x = 0 the first character is lost and the second stands in column
    // 1.
    if (column >= 1 && !(frame && frame->holds(screenColumn, row)))
      console_.putCell(screenColumn, row, static_cast<uint8_t>(c), attr);
    ++column;
  }
  console_.gotoXY(column, y);
}

// Every item is redrawn on each call, which also clears the previous highlight. Pull-down items
// are padded to the longest so that the highlight has one width; in a bar, a four-letter item at
// column 3 with spacing 2 puts the next at 9.
void WindowLibrary::drawMenu(const MenuItems& items, int count, bool vertical, int spacing, int selected) {
  std::size_t longest = 0;
  if (vertical) {
    for (int i = 0; i < count; ++i) longest = std::max(longest, itemText(items[i]).size());
  }
  int x = 3;
  for (int i = 0; i < count; ++i) {
    std::string text(itemText(items[i]));
    if (vertical) text.resize(longest, ' ');
    const int y = vertical ? 3 + i : 2;
    if (i + 1 == selected) {
      writeAt(x, y, text, palette_.select());
    } else if (!text.empty()) {
      writeAt(x, y, text.substr(0, 1), palette_.capital());
      writeAt(x + 1, y, std::string_view(text).substr(1), palette_.normal());
    }
    if (!vertical) x += static_cast<int>(text.size()) + spacing;
  }
}

void WindowLibrary::menuSelect(int spacing, const MenuItems& items, int count, bool vertical, bool inBar,
                               int& selected) {
  count = std::clamp(count, 1, menuItemCapacity);
  // A selected of 0, as an earlier Esc leaves it, starts on the first item.
  if (selected < 1 || selected > count) selected = 1;
  for (;;) {
    drawMenu(items, count, vertical, spacing, selected);
    uint8_t key = keyboard_.readKey();
    // A zero byte announces an extended key, whose scan code is the next byte and must be read
    // here, or it would be taken for a typed character.
    if (key == 0) {
      const uint8_t scan = keyboard_.readKey();
      const int previous = selected == 1 ? count : selected - 1;
      const int next = selected == count ? 1 : selected + 1;
      if (vertical) {
        switch (scan) {
          case 0x48: selected = previous; break;
          case 0x50: selected = next; break;
          case 0x49: selected = 1; break;
          case 0x51: selected = count; break;
          // The stuffed Esc is read by this same loop and ends it with selected 0; the arrow and
          // Enter are left for the caller's bar. Without inBar both keys do nothing.
          case 0x4B:
          case 0x4D:
            // Closes this pull-down; the bar moves on and opens its neighbour.
            if (inBar) stuffKeys(keys::esc, scan == 0x4B ? keys::left : keys::right, keys::enter);
            break;
          default: break;
        }
      } else {
        switch (scan) {
          case 0x4B: selected = previous; break;
          case 0x4D: selected = next; break;
          // Opens the item under the highlight, as Enter would, through the test at the end of the
          // loop.
          case 0x50: key = 13; break;
          default: break;
        }
      }
    } else {
      // Only the typed key is folded, so an item's first character must already be in the form
      // upperLetter returns.
      key = upperLetter(key);
      int found = 0;
      int sharing = 0;
      for (int i = 0; i < count; ++i) {
        if (items[i].empty() || static_cast<uint8_t>(items[i][0]) != key) continue;
        if (found == 0) found = i + 1;
        ++sharing;
      }
      if (found != 0) {
        selected = found;
        drawMenu(items, count, vertical, spacing, selected);
        // A letter that only one item has chooses it at once. With "Save" and "Send", S just
        // highlights "Save", the first match, and waits for Enter.
        if (sharing == 1) key = 13;
      }
    }
    if (key == 13) return;
    if (key == 27) {
      selected = 0;
      return;
    }
  }
}

void WindowLibrary::hideCursor() {
  // A second hide in a row must not store the hidden shape, or showCursor could not bring the
  // cursor back. Hides do not nest: one showCursor ends them all.
  if (screen().cursorShape != cursorShapeHidden) rememberedShape_ = screen().cursorShape;
  screen().cursorShape = cursorShapeHidden;
}

void WindowLibrary::showCursor() { screen().cursorShape = rememberedShape_; }

void WindowLibrary::waitForEsc() {
  while ((keyboard_.readKeyWord() & 0xFF) != 27) {
  }
}

void WindowLibrary::showErrorBox(std::string_view message) {
  // The box grows with the message; past column 78 its shadow would leave the screen,
  // so a longer message is cut to what that widest box holds.
  constexpr int widestRight = screenColumns - 2;
  // Text starts at screen column 32, so length + 34 leaves two blank columns before the frame: 20
  // characters end at column 51 and the frame is at 54. The minimum of 51 leaves room for the
  // prompt line.
  int right = static_cast<int>(std::min<std::size_t>(message.size(), 255)) + 34;
  if (right <= 50) right = 51;
  if (right > widestRight) right = widestRight;
  openPopup(30, 9, right, 15, "[ E R R O R ]");
  // Columns 32 to right - 1 hold right - 32 characters, 46 in the widest box.
  writeAt(3, 3, message.substr(0, static_cast<std::size_t>(right - 32)));
  writeAt((right - 27) / 2 - 8, 5, "<Esc> To Continue");
  hideCursor();
  waitForEsc();
  showCursor();
  // The window is now the terminal area, so a caller drawing in a window of its own has to set it
  // again.
  restoreScreen();
}

}  // namespace dorv
