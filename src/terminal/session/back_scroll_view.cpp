/*
 * Shows a page of the back scroll and runs a key loop over it until Esc. Keys and searches only
 * move viewTop_, a slot number in the ring; drawPage then compares it with drawnTop_ to choose
 * between scrolling the screen by a row and writing the page anew. find asks for a text and starts
 * search at the oldest line, and N calls search again from where searchStart_ was left. Pop-ups
 * change the console window, so it is set back to the full width after each.
 */
#include "terminal/session/back_scroll_view.h"

#include <cstring>

#include "platform/pc/cp437.h"

namespace dorv {

namespace {

constexpr int terminalRows = 24;
constexpr uint8_t scanHome = 0x47, scanUp = 0x48, scanPgUp = 0x49, scanEnd = 0x4F, scanDown = 0x50,
                  scanPgDn = 0x51;

// Moves rows first+1..last of the screen up one row (up) or rows first..last-1 down one.
void scrollRows(Screen& screen, int first, int last, bool up) {
  auto& vb = screen.videoBuffer;
  // A cell takes two bytes, so at 80 columns rows 1 to 20 move 19 x 80 x 2 = 3040 bytes. Source
  // and target overlap, which is why memmove is used.
  const std::size_t bytes = static_cast<std::size_t>(last - first) * screenColumns * 2;
  if (up)
    std::memmove(&vb[Screen::offsetOf(1, first)], &vb[Screen::offsetOf(1, first + 1)], bytes);
  else
    std::memmove(&vb[Screen::offsetOf(1, first + 1)], &vb[Screen::offsetOf(1, first)], bytes);
}

}  // namespace

// Steps back at most 20 slots and stops at the oldest line. With the oldest at 1, slot 50 gives 30
// and slot 5 gives 1; in a full ring with the oldest at 11, slot 10 goes round the end to 240.
int BackScrollViewer::pageTopEndingAt(int slot) const {
  int top = slot;
  for (int i = 0; i < backScrollPageRows && top != lines_.oldestLine(); ++i) top = BackScroll::previousSlot(top);
  return top;
}

void BackScrollViewer::backScrollView() {
  Screen& screen = windows_.screen();
  Console& console = windows_.console();
  // Read before anything below moves the cursor, and put back as the last step.
  const int cursorColumn = screen.cursorColumn;
  const int cursorRow = screen.cursorRow;
  windows_.hideCursor();
  windows_.saveScreen();
  console.window(1, 1, screenColumns, terminalRows);
  windows_.useNormalColors();
  console.clrScr();

  {
    // The enclosing block ends the help window's life before restoreScreen puts back the screen
    // saved above.
    PopupWindow help(windows_, 1, 21, 78, 23, "[ BACK SCROLL ]");
    windows_.writeAt(2, 2,
                     "   \x18 \x19 PgUp PgDn Home End - View  I-Image  F-Find  T-Tag  N-Next  Esc-End");
    console.window(1, 1, screenColumns, terminalRows);
    windows_.useNormalColors();

    viewTop_ = pageTopEndingAt(lines_.newestLine());
    // The members outlive one run of the viewer, so a 0 left here forces a full first page instead
    // of a scroll of whatever is on the screen.
    drawnTop_ = 0;
    findText_.clear();
    caseSensitive_ = false;
    searchStart_ = lines_.oldestLine();
    drawPage();

    Keyboard& keyboard = windows_.keyboard();
    for (;;) {
      const uint8_t key = keyboard.readKey();
      if (key == 27) break;
      // A first byte of 0 announces an extended key; its scan code is the next byte and must be
      // read here, or it would be taken for a typed character.
      if (key == 0) {
        const uint8_t scan = keyboard.readKey();
        switch (scan) {
          case scanHome:
            viewTop_ = lines_.oldestLine();
            break;
          case scanUp:
            if (viewTop_ != lines_.oldestLine()) viewTop_ = BackScroll::previousSlot(viewTop_);
            break;
          case scanPgUp:
            for (int i = 0; i < backScrollPageRows && viewTop_ != lines_.oldestLine(); ++i)
              viewTop_ = BackScroll::previousSlot(viewTop_);
            break;
          case scanEnd:
            viewTop_ = pageTopEndingAt(lines_.newestLine());
            break;
          case scanDown:
            // The limit is the newest line itself, so it can reach the top row with blank rows
            // under it.
            if (viewTop_ != lines_.newestLine()) viewTop_ = BackScroll::nextSlot(viewTop_);
            break;
          case scanPgDn:
            for (int i = 0; i < backScrollPageRows && viewTop_ != lines_.newestLine(); ++i)
              viewTop_ = BackScroll::nextSlot(viewTop_);
            break;
          default:
            // Continues the key loop, not the switch, so an unknown scan code causes no redraw.
            continue;
        }
        drawPage();
        continue;
      }
      switch (key) {
        case 'I':
        case 'i':
          // Passes 24 - 20 = 4, the count of terminal rows below the page.
          image_.writeScreenImage(terminalRows - backScrollPageRows);
          break;
        case 'T':
        case 't':
          tagging_.tagFilesOnScreen();
          break;
        case 'F':
        case 'f':
          find();
          drawPage();
          break;
        case 'N':
        case 'n':
          if (!findText_.empty()) search();
          drawPage();
          break;
        default:
          break;
      }
    }
  }

  windows_.restoreScreen();
  windows_.showCursor();
  screen.cursorColumn = cursorColumn;
  screen.cursorRow = cursorRow;
}

void BackScrollViewer::drawPage() {
  Screen& screen = windows_.screen();
  const uint8_t attr = windows_.palette().normal();
  auto writeRow = [&](int row, std::string_view text) {
    for (int column = 1; column <= screenColumns; ++column)
      screen.put(column, row, static_cast<uint8_t>(text[static_cast<std::size_t>(column - 1)]), attr);
  };
  // One step down or up moves the page by one row and writes only the row that came in.
  int onlyRow = 0;
  // These are plain slot numbers, so a step across the ring's end, 250 to 1 or back, matches
  // neither case and is drawn in full. So is an unchanged top, since onlyRow stays 0.
  if (drawnTop_ != 0 && viewTop_ == drawnTop_ + 1) {
    scrollRows(screen, 1, backScrollPageRows, true);
    onlyRow = backScrollPageRows;
  } else if (drawnTop_ != 0 && viewTop_ == drawnTop_ - 1) {
    scrollRows(screen, 1, backScrollPageRows, false);
    onlyRow = 1;
  }
  drawnTop_ = viewTop_;

  const std::string blank(screenColumns, ' ');
  int slot = viewTop_;
  int row = 1;
  for (;;) {
    // The loop walks the slots even when one row is to be written, because that is how it finds
    // the row's slot and the end of the text.
    if (onlyRow == 0 || onlyRow == row) writeRow(row, lines_.line(slot));
    // Noted before the row advances: the page ends after the newest line, or after row 20, and
    // what is left is blanked.
    const bool last = slot == lines_.newestLine();
    ++row;
    if (last || row > backScrollPageRows) break;
    slot = BackScroll::nextSlot(slot);
  }
  for (; row <= backScrollPageRows; ++row) writeRow(row, blank);
}

void BackScrollViewer::find() {
  Console& console = windows_.console();
  std::string text;
  {
    PopupWindow ask(windows_, 15, 14, 64, 18, "[ FIND ]");
    windows_.writeAt(3, 3, "Enter Text To Find: ");
    // The terminal's line editor takes one character more than it is given.
    widgets_.EditLine(findTextLength - 1, findTextVisible, CharSet::printable(), text);
  }
  console.window(1, 1, screenColumns, terminalRows);
  // Esc or an empty text leaves the former search text and its position in place, so N still goes
  // on with them.
  if (widgets_.editEscaped() || text.empty()) return;
  bool sensitive = false;
  {
    PopupWindow ask(windows_, 22, 14, 49, 18, "[ FIND ]");
    windows_.writeAt(3, 3, "Case Sensitive ? ");
    sensitive = widgets_.AskYesNo(false);
  }
  console.window(1, 1, screenColumns, terminalRows);
  findText_ = text;
  caseSensitive_ = sensitive;
  searchStart_ = lines_.oldestLine();
  search();
}

// Looks within one slot, so a text split by a line wrap is not found. Without case sensitivity,
// findText_ must already be in capitals, which search sees to.
bool BackScrollViewer::matches(int slot) const {
  const std::string_view line = lines_.line(slot);
  if (caseSensitive_) return line.find(findText_) != std::string_view::npos;
  return upperLetters(line).find(findText_) != std::string::npos;
}

void BackScrollViewer::search() {
  PopupWindow searching(windows_, 30, 11, 60, 15, "[ FIND ]");
  windows_.writeAt(3, 3, "Searching...");
  if (!caseSensitive_) findText_ = upperLetters(findText_);
  int slot = searchStart_;
  for (;;) {
    if (matches(slot)) {
      viewTop_ = slot;
      // The next search begins one line after the hit, so N does not stop at the same line again
      // while newer ones remain.
      searchStart_ = slot == lines_.newestLine() ? slot : BackScroll::nextSlot(slot);
      break;
    }
    if (slot == lines_.newestLine()) {
      // A miss leaves the view where it was and sends the next N back to the oldest line.
      searchStart_ = lines_.oldestLine();
      break;
    }
    slot = BackScroll::nextSlot(slot);
  }
  // Closed by hand because the destructor would run only after the window call below, which has to
  // come last.
  searching.close();
  windows_.console().window(1, 1, screenColumns, terminalRows);
}

}  // namespace dorv
