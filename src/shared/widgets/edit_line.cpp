/*
 * Edits one string in place: each pass draws the visible part, reads a key, changes the text or
 * the cursor, then scrolls if the cursor has left the field. pos is the cursor's 1-based place in
 * the text and first is the character shown in the leftmost column. The outcome is left in
 * editEscaped_ and editMove_ for a form to read.
 */
#include <algorithm>

#include "shared/widgets/fit_text.h"
#include "shared/widgets/input_widgets.h"

namespace dorv {

namespace {

constexpr uint8_t scanHome = 0x47, scanUp = 0x48, scanLeft = 0x4B, scanRight = 0x4D, scanEnd = 0x4F,
                  scanDown = 0x50, scanIns = 0x52, scanDel = 0x53;

void trimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

void InputWidgets::EditLine(int maxLen, int width, const CharSet& allowed, std::string& text) {
  Console& console = windows_.console();
  Keyboard& keyboard = windows_.keyboard();
  width = std::max(width, 0);
  // The terminal's copy allows one character more than asked; neither goes past what a
  // string holds.
  const int limitWanted = style_ == EditorStyle::terminal ? maxLen + 1 : maxLen;
  // A maxLen of 255 in the terminal asks for 256 and is held at 255; a negative limit becomes 0,
  // which leaves no room for typing.
  const auto limit = static_cast<std::size_t>(std::clamp(limitWanted, 0, static_cast<int>(textCapacity)));

  const int originX = console.whereX();
  const int originY = console.whereY();
  const std::string initial = text;
  // The field keeps the colours that are current on entry, so the caller sets them first.
  const uint8_t attr = console.textAttr();
  auto blankField = [&] { windows_.writeAt(originX, originY, std::string(static_cast<std::size_t>(width), ' '), attr); };
  auto length = [&] { return static_cast<int>(text.size()); };

  blankField();
  int pos = length() + 1;
  // Shows the tail of a long text: 10 characters in width 4 give first 7 and pos 11, with the
  // cursor in the cell just right of the field.
  int first = std::max(1, length() - width + 1);
  editEscaped_ = false;
  editMove_ = EditMove::none;
  bool firstKey = true;

  for (;;) {
    windows_.hideCursor();
    const auto from = std::min(static_cast<std::size_t>(first - 1), text.size());
    std::string shown = text.substr(from, static_cast<std::size_t>(width));
    shown += ' ';
    windows_.writeAt(originX, originY, shown, attr);
    console.gotoXY(originX + pos - first, originY);
    windows_.showCursor();

    const uint8_t key = keyboard.readKey();
    if (key != 0 && key != 13 && key != 27 && key != 8 && allowed.contains(key) && firstKey) {
      // Typing over a presented value replaces it.
      text.clear();
      blankField();
      pos = 1;
      first = 1;
    }
    // A first key of another kind, such as an arrow, also ends the chance to replace, so the old
    // value can be corrected instead.
    firstKey = false;

    if (key == 13) break;
    if (key == 27) {
      text = initial;
      editEscaped_ = true;
      break;
    }
    if (key == 0) {
      const uint8_t scan = keyboard.readKey();
      switch (scan) {
        case scanHome:
          pos = 1;
          first = 1;
          break;
        case scanEnd:
          pos = length() + 1;
          first = std::max(1, length() - width + 1);
          break;
        case scanLeft:
          if (pos > 1) --pos;
          break;
        case scanRight:
          if (pos <= length()) ++pos;
          break;
        case scanIns:
          insertMode_ = !insertMode_;
          break;
        case scanDel:
          if (pos <= length()) text.erase(static_cast<std::size_t>(pos - 1), 1);
          break;
        case scanUp:
        case scanDown:
          // In the terminal style editMove_ stays none and the edit goes on.
          if (style_ == EditorStyle::config) editMove_ = scan == scanUp ? EditMove::up : EditMove::down;
          break;
        default:
          break;
      }
      if (editMove_ != EditMove::none) break;
    } else if (key == 8) {
      if (pos > 1) {
        text.erase(static_cast<std::size_t>(pos - 2), 1);
        --pos;
      }
    } else if (allowed.contains(key)) {
      const auto at = static_cast<std::size_t>(pos - 1);
      const char c = static_cast<char>(key);
      if (pos > length()) {
        text += c;
      } else if (insertMode_) {
        text.insert(at, 1, c);
      } else {
        text[at] = c;
      }
      // Inserting into a full text pushes its last character off: with limit 3, x typed before abc
      // gives xab. At the end the new character itself is dropped.
      if (text.size() > limit) text.resize(limit);
      pos = std::min(pos + 1, length() + 1);
    }

    // One step is enough because these keys move pos by at most one; Home, End and a replaced
    // value set first themselves.
    if (pos - first > width) ++first;
    if (pos < first) --first;
    first = std::max(first, 1);
  }

  const auto widthCells = static_cast<std::size_t>(width);
  if (style_ == EditorStyle::config) {
    // Trimmed before FitText so that blanks alone do not bring up the overflow mark: abc and two
    // blanks in width 3 show as abc.
    trimTrailingBlanks(text);
    std::string shown = FitText(text, width);
    shown.resize(widthCells, ' ');
    windows_.writeAt(originX, originY, shown, attr);
  } else {
    std::string shown = text.substr(0, widthCells);
    shown.resize(widthCells, ' ');
    windows_.writeAt(originX, originY, shown, attr);
    trimTrailingBlanks(text);
  }
}

}  // namespace dorv
