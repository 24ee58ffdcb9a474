/*
 * Picks file names off the terminal screen with a movable bar and sends them to the board in turn.
 * tagFromScreen stores a name at tagWrite_ and points tagSend_ at it; sendNextTaggedFile sends the
 * name at tagSend_ and moves on, and tagListWindow can move that position. Slots are numbered from
 * 1, and tagCount_ says how many are filled. Until the ring is full, tagWrite_ is tagCount_ + 1;
 * from then on each new tag overwrites the slot at tagWrite_.
 */
#include "terminal/transfer/file_tags.h"

#include <algorithm>

namespace dorv {

namespace {

constexpr int lastRow = 24;
constexpr int noticeWait = 18;

// Steps round the ring of slots 1 to 20: 19 gives 20, and 20 gives 1.
int advanced(int slot) { return slot == tagSlots ? 1 : slot + 1; }

std::string arrows(std::initializer_list<char> glyphs) {
  std::string text;
  for (char glyph : glyphs) {
    if (!text.empty()) text += " ";
    text += "<";
    text += glyph;
    text += ">";
  }
  return text;
}

// Code page 437 shows these control codes as arrows when they are put on the screen.
constexpr char up = 24, down = 25, right = 26, left = 27;

}  // namespace

// The configured size may lie outside 1 to 12, so it is brought into range before the bar uses it.
int FileTags::barWidth() const { return std::clamp<int>(config_.defaultTagSize, 1, tagNameLength); }

void FileTags::showNoFiles() {
  PopupWindow window(windows_, 14, 10, 36, 14, "[ NO FILES ]");
  windows_.writeAt(3, 3, "No Tagged Files !!!", windows_.palette().normal());
  windows_.pauseTicks(noticeWait);
}

void FileTags::sendName(const std::string& name) {
  // The trailing space keeps this name apart from whatever is sent after it.
  sender_.sendModemString(name + " ");
  log_.writeLogLine("Sending Tagged File: " + name);
}

void FileTags::sendNextTaggedFile() {
  if (tagCount_ == 0) {
    showNoFiles();
    return;
  }
  sendName(tagName(tagSend_));
  tagSend_ = advanced(tagSend_);
  // Wraps at the filled part of the ring, not at slot 20: with three tags, slot 3 is followed by
  // slot 1.
  if (tagSend_ > tagCount_) tagSend_ = 1;
}

void FileTags::fileTagMenu() {
  log_.writeLogLine("Entering File Tag Menu");
  MenuItems items;
  items[0] = "Tag";
  items[1] = "Send Next File";
  items[2] = "One By One - Order";
  items[3] = "Clear";
  Screen& screen = windows_.screen();
  const int column = screen.cursorColumn, row = screen.cursorRow;
  for (;;) {
    windows_.hideCursor();
    PopupWindow window(windows_, 16, 17, 64, 21, "[ FILES TAGGING ]");
    windows_.console().window(16, 18, 64, 21);
    int choice = lastChoice_;
    windows_.menuSelect(3, items, 4, false, false, choice);
    // Closed before the choice is carried out, because tagFromScreen reads names from the screen
    // and must not find the menu there.
    window.close();
    windows_.showCursor();
    // A choice of 0 is not remembered, so the menu next opens on the last real choice.
    if (choice != 0) lastChoice_ = choice;
    if (choice == 1) {
      tagFromScreen();
      break;
    }
    if (choice == 2) sendNextTaggedFile();
    if (choice == 3) {
      tagListWindow();
      continue;
    }
    if (choice == 4) {
      clearTags();
      continue;
    }
    break;
  }
  screen.cursorColumn = column;
  screen.cursorRow = row;
}

void FileTags::tagFromScreen() {
  Screen& screen = windows_.screen();
  Console& console = windows_.console();
  const int startColumn = screen.cursorColumn;
  // Row 25 is outside the bar's range, so a cursor standing there starts the bar on row 24.
  const int startRow = std::clamp(screen.cursorRow, 1, lastRow);
  const uint16_t shape = screen.cursorShape;
  windows_.hideCursor();
  {
    PopupWindow help(windows_, 22, 5, 61, 17, "[ INSTRUCTIONS ]");
    const uint8_t attr = windows_.palette().normal();
    windows_.writeAt(3, 3, arrows({up, down, right, left}) + " - Move Bar.", attr);
    windows_.writeAt(3, 5, "Ctrl + " + arrows({right, left}) + "  - Move Fast.", attr);
    windows_.writeAt(3, 7, "Shift + " + arrows({up, down}) + " - Change Bar Size.", attr);
    windows_.writeAt(3, 9, "<Return>        - Tag File.", attr);
    windows_.writeAt(3, 11, "<Esc>           - Finish.", attr);
    windows_.keyboard().readKeyWord();
    windows_.keyboard().discardWaiting();
  }

  // Taken once the instructions have been read. It supplies both the characters for painting and
  // names and the colours put back at the end.
  const VideoBuffer saved = screen.videoBuffer;
  const uint8_t plain = windows_.palette().normal();
  const uint8_t bar = windows_.palette().select();
  for (int row = 1; row <= lastRow; ++row)
    for (int column = 1; column <= screenColumns; ++column) console.putCell(column, row, saved[Screen::offsetOf(column, row)], plain);
  auto paint = [&](int x, int y, int w, uint8_t attr) {
    for (int column = x; column < x + w; ++column) console.putCell(column, y, saved[Screen::offsetOf(column, y)], attr);
  };

  int w = barWidth();
  // The bar must end within the screen: with 80 columns and a width of 12 it can start at column
  // 69 at the latest.
  int x = std::min(startColumn, screenColumns + 1 - w);
  int y = startRow;
  for (;;) {
    paint(x, y, w, bar);
    const KeyWord key = windows_.keyboard().readKeyWord();
    // Takes the bar off its old place before the key can change x, y or w.
    paint(x, y, w, plain);
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    const uint8_t scan = static_cast<uint8_t>(key >> 8);
    if (ch == 27) break;
    if (ch == 13) {
      PopupWindow tagged(windows_, 21, 10, 46, 14, "[ TAG FILE ]");
      windows_.writeAt(3, 3, "File Tagged.", windows_.palette().normal());
      std::string name;
      for (int column = x; column < x + w; ++column) name += static_cast<char>(saved[Screen::offsetOf(column, y)]);
      log_.writeLogLine("Tagging File: " + name);
      // A bar over blanks alone yields an empty name: find_last_not_of returns npos, and npos + 1
      // is 0.
      name.erase(name.find_last_not_of(' ') + 1);
      tagNames_[static_cast<std::size_t>(tagWrite_ - 1)] = name;
      // The newest tag becomes the next to send. After three tags the order is 3, 1, 2.
      tagSend_ = tagWrite_;
      tagCount_ = std::min(tagCount_ + 1, tagSlots);
      tagWrite_ = advanced(tagWrite_);
      continue;
    }
    if (ch == '4') w = std::max(w - 1, 1);
    if (ch == '6') w = std::min(w + 1, tagNameLength);
    // Extended keys carry 0 in the low byte and are told apart by scan code. Home and End jump to
    // the left-hand corners, PgUp and PgDn to the right-hand ones, and Ctrl with left or right
    // moves five columns.
    if (ch == 0) {
      switch (scan) {
        case 0x48: y = std::max(y - 1, 1); break;
        case 0x50: y = std::min(y + 1, lastRow); break;
        case 0x4B: x = std::max(x - 1, 1); break;
        case 0x4D: x = x + 1; break;
        case 0x73: x = std::max(x - 5, 1); break;
        case 0x74: x = x + 5; break;
        case 0x47: x = 1, y = 1; break;
        case 0x4F: x = 1, y = lastRow; break;
        case 0x49: x = screenColumns + 1 - w, y = 1; break;
        case 0x51: x = screenColumns + 1 - w, y = lastRow; break;
        default: break;
      }
    }
    // Steps to the right and a wider bar are limited here together; at the right edge, widening
    // pulls the start to the left.
    x = std::min(x, screenColumns + 1 - w);
  }
  config_.defaultTagSize = static_cast<uint8_t>(w);
  screen.videoBuffer = saved;
  screen.cursorShape = shape;
}

void FileTags::tagListWindow() {
  if (tagCount_ == 0) {
    showNoFiles();
    return;
  }
  windows_.hideCursor();
  PopupWindow list(windows_, 25, 1, 40, tagCount_ + 4, "[ TAGGED ]");
  // The instructions stand beside the list until it closes.
  windows_.openPopup(42, 5, 75, 13, "[ INSTRUCTIONS ]");
  const uint8_t attr = windows_.palette().normal();
  windows_.writeAt(3, 3, "<Enter> - Make HighLighted", attr);
  windows_.writeAt(3, 4, "          The Next File.", attr);
  windows_.writeAt(3, 6, "<S>     - Send HighLighted", attr);
  windows_.writeAt(3, 7, "          FileName.", attr);
  auto slotOfLine = [&](int line) {  // line 1..tagCount, from tagSend on
    return (tagSend_ - 1 + line - 1) % tagCount_ + 1;
  };
  int line = 1;
  for (;;) {
    // The instructions and the sending box open windows of their own, so the list's window is
    // selected again before each drawing.
    windows_.console().window(25, 1, 40, tagCount_ + 4);
    for (int n = 1; n <= tagCount_; ++n) {
      std::string name = tagName(slotOfLine(n));
      name.resize(tagNameLength, ' ');
      windows_.writeAt(3, n + 2, name, n == line ? windows_.palette().select() : windows_.palette().normal());
    }
    const KeyWord key = windows_.keyboard().readKeyWord();
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    if (key == keys::up) line = line == 1 ? tagCount_ : line - 1;
    if (key == keys::down) line = line == tagCount_ ? 1 : line + 1;
    if (ch == 'S' || ch == 's') {
      PopupWindow sending(windows_, 10, 11, 40, 15, "[ SENDING ]");
      windows_.writeAt(3, 3, "Sending...", windows_.palette().normal());
      sendName(tagName(slotOfLine(line)));
    }
    if (ch == 27) break;
    if (ch == 13) {
      for (int step = 1; step < line; ++step) {
        tagSend_ = advanced(tagSend_);
        tagWrite_ = std::min(advanced(tagWrite_), tagCount_ + 1);
        if (tagSend_ > tagCount_) tagSend_ = 1;
      }
      break;
    }
  }
  // The instructions were opened after the list, so they are taken down first.
  windows_.restoreScreen();  // the instructions
  list.close();
  windows_.showCursor();
}

void FileTags::clearTags() {
  if (tagCount_ == 0) {
    showNoFiles();
    return;
  }
  PopupWindow window(windows_, 13, 11, 43, 15, "[ CLEAR ]");
  windows_.writeAt(3, 3, "Clear Tagged Files ? ", windows_.palette().normal());
  if (!widgets_.AskYesNo(false)) return;
  // The names stay in their slots until overwritten; the zero count is what makes the ring empty.
  tagWrite_ = tagSend_ = 1;
  tagCount_ = 0;
  windows_.writeAt(3, 3, "All Tagged Files Cleared !!!", windows_.palette().normal());
  log_.writeLogLine("Clearing File Tag Buffer");
  windows_.pauseTicks(noticeWait);
}

}  // namespace dorv
