#include "terminal/ansi/screen_writer.h"

#include <algorithm>
#include <cstdio>

namespace dorv {
namespace {

constexpr uint8_t escapeByte = 27;

// What displayChar does with a byte besides writing it. Every byte not named here,
// control codes included, is drawn as its code page 437 glyph.
enum CharKind : uint8_t {
  plainChar = 0,
  blanked = 1,          // shown as a blank
  blanksNext = 2,       // the character after it is shown as a blank
  formFeed = 4,
  tabChar = 8,
  cursorControl = 16,   // CR, LF and BS: the console moves the cursor
  bellChar = 32,        // sounded by the receive chain; nothing is drawn
};

constexpr std::array<uint8_t, 256> charKinds = [] {
  std::array<uint8_t, 256> kinds{};
  kinds[6] = kinds[11] = blanked | blanksNext;
  kinds[7] = bellChar;
  kinds[12] = formFeed;
  kinds[9] = tabChar;
  kinds[8] = kinds[10] = kinds[13] = cursorControl;
  return kinds;
}();

// What a byte does after ESC [.
enum SequenceClass : uint8_t {
  endsAsText = 0,    // control characters, ESC, "[", DEL and the upper half
  ownParameter,      // digits and ";"
  otherParameter,    // ":" and the private markers "<", "=", ">", "?"
  intermediateByte,  // 20h-2Fh
  finalByte,         // 40h-7Eh except "["
};

constexpr std::array<uint8_t, 256> sequenceClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0x20; c <= 0x2F; ++c) classes[c] = intermediateByte;
  for (int c = 0x30; c <= 0x3F; ++c) classes[c] = otherParameter;
  for (int c = '0'; c <= '9'; ++c) classes[c] = ownParameter;
  classes[';'] = ownParameter;
  for (int c = 0x40; c <= 0x7E; ++c) classes[c] = finalByte;
  classes['['] = endsAsText;
  return classes;
}();

// SGR 30-37 and 40-47 in ANSI order, as PC colour numbers.
constexpr std::array<int, 8> pcColours = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The final characters the emulator acts on; every other final ends a sequence silently.
constexpr bool isOwnFinal(uint8_t c) {
  switch (c) {
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'J': case 'K':
    case 'f': case 'm': case 's': case 'u':
      return true;
    default:
      return false;
  }
}

}  // namespace

ScreenWriter::ScreenWriter(Console& console, ReplySink reply) : console_(console), reply_(std::move(reply)) {}

void ScreenWriter::resetEmulator() {
  endSequence();
  savedRow_ = savedCol_ = -1;
  attrChanged_ = false;
  blankNext_ = false;
  resetAttributes();
}

void ScreenWriter::setColorSuppressed(bool suppressed) {
  colorSuppressed_ = suppressed;
  updateAttr();
}

bool ScreenWriter::step(uint8_t c) {
  if (length_ == 0) [[likely]] {
    if (c != escapeByte) [[likely]] {
      displayChar(c);
      return true;
    }
    buffer_[0] = escapeByte;
    length_ = 1;
    return false;
  }
  if (length_ == 1) {
    if (c == '[') {
      buffer_[1] = c;
      length_ = 2;
    } else {
      showAsText(c);  // also a second ESC, which starts nothing
      endSequence();
    }
    return false;
  }
  switch (sequenceClasses[c]) {
    case ownParameter:
      if (intermediate_) break;  // a parameter after an intermediate: no sequence at all
      if (c != ';') lastDigit_ = length_;
      appendToSequence(c);
      return false;
    case otherParameter:
      if (intermediate_) break;
      foreign_ = true;
      appendToSequence(c);
      return false;
    case intermediateByte:
      intermediate_ = true;
      appendToSequence(c);
      return false;
    case finalByte:
      finishSequence(c);
      return false;
    default:
      break;
  }
  showAsText(c);
  endSequence();
  return false;
}

void ScreenWriter::appendToSequence(uint8_t c) {
  buffer_[length_++] = c;
  if (length_ > escapeLimit) {
    showAsText(-1);
    endSequence();
  }
}

void ScreenWriter::finishSequence(uint8_t final) {
  if (!foreign_ && !intermediate_) {
    if (isOwnFinal(final))
      runFinal(final);
    else if (final == 'n')
      reportCursor();
  }
  endSequence();
}

void ScreenWriter::endSequence() {
  length_ = 0;
  readPos_ = 2;
  lastDigit_ = -1;
  foreign_ = intermediate_ = false;
}

// Shows the buffer, then `last` when it is a byte.
void ScreenWriter::showAsText(int last) {
  for (int i = 0; i < length_; ++i) displayChar(buffer_[i]);
  if (last >= 0) displayChar(static_cast<uint8_t>(last));
}

// Takes the next parameter from the front of the buffer; -1 when absent. A number is
// all its digits; a value above 255 counts as 255.
int ScreenWriter::readParameter() {
  if (readPos_ > lastDigit_) return -1;  // no digit follows
  if (buffer_[readPos_] == ';') {
    ++readPos_;
    return 0;
  }
  int pos = readPos_;
  int value = 0;
  while (pos < length_ && isDigit(buffer_[pos])) value = std::min(value * 10 + (buffer_[pos++] - '0'), maxParameter);
  if (pos < length_ && buffer_[pos] == ';') ++pos;
  readPos_ = pos;
  return value;
}

void ScreenWriter::runFinal(uint8_t final) {
  switch (final) {
    case 'A':
      cursorUpDown(-1);
      break;
    case 'B':
      cursorUpDown(1);
      break;
    case 'C': {
      int n = readParameter();
      if (n < 0) n = 1;
      console_.gotoXY(std::min(console_.whereX() + n, screenColumns), console_.whereY());
      break;
    }
    case 'D': {
      int n = readParameter();
      if (n < 0) n = 1;
      console_.gotoXY(std::max(console_.whereX() - n, 1), console_.whereY());
      break;
    }
    case 'H':
    case 'f':
      cursorPosition();
      break;
    case 'J':
      eraseDisplay();
      break;
    case 'K':
      eraseLine();
      break;
    case 'm':
      setGraphicRendition();
      break;
    case 's':
      savedRow_ = console_.whereY();
      savedCol_ = console_.whereX();
      break;
    case 'u':
      if (savedRow_ > -1) console_.gotoXY(savedCol_, savedRow_);
      savedRow_ = savedCol_ = -1;
      break;
    default:
      break;
  }
}

// Up stops at the top row, down at the window's bottom row.
void ScreenWriter::cursorUpDown(int direction) {
  int n = readParameter();
  if (n < 0) n = 1;
  int row = console_.whereY() + direction * n;
  row = std::clamp(row, 1, console_.windowHeight());
  console_.gotoXY(console_.whereX(), row);
}

// A position beyond the window goes to its last row or column, so the size probe
// ESC [ 999 ; 999 H lands in the bottom right corner.
void ScreenWriter::cursorPosition() {
  int row = readParameter();
  int column = readParameter();
  row = std::clamp(row, 1, console_.windowHeight());
  column = std::clamp(column, 1, console_.windowWidth());
  console_.gotoXY(column, row);
}

// 1 clears from the window's left edge to the cursor, 2 the whole line; any other
// value, or none, from the cursor to the right edge. The cursor stays.
void ScreenWriter::eraseLine() {
  console_.textBackground(colorSuppressed_ ? 0 : backColor_);
  const int mode = readParameter();
  if (mode != 1 && mode != 2) {
    console_.clrEol();
    return;
  }
  Screen& screen = console_.screen();
  const int last = mode == 1 ? screen.cursorColumn : console_.windowRight();
  for (int column = console_.windowLeft(); column <= last; ++column)
    screen.put(column, screen.cursorRow, ' ', console_.textAttr());
}

void ScreenWriter::eraseDisplay() {
  switch (readParameter()) {
    case 2:
      useClearColours();
      if (clearAllowed_) console_.clrScr();
      cleared_ = true;
      break;
    case 0:
      clearRows(console_.whereY(), console_.windowHeight());
      break;
    case 1:
      clearRows(1, console_.whereY());
      break;
    default:
      break;
  }
}

// Clears whole rows of the window (counted from 1 in it) and leaves the window and the
// cursor as they were, so that the status line below it is never cleared nor scrolled.
void ScreenWriter::clearRows(int firstRow, int lastRow) {
  const int x = console_.whereX(), y = console_.whereY();
  const int left = console_.windowLeft(), top = console_.windowTop();
  const int right = console_.windowRight(), bottom = console_.windowBottom();
  useClearColours();
  console_.window(left, top + firstRow - 1, right, top + lastRow - 1);
  console_.clrScr();
  console_.window(left, top, right, bottom);
  console_.gotoXY(x, y);
}

void ScreenWriter::reportCursor() {
  // Only ESC [ 6 n and ESC [ 255 n (the size probe after ESC [ 999 ; 999 H) ask for it.
  if (length_ == 2) return;
  int value = 0;
  for (int i = 2; i < length_; ++i) {
    if (!isDigit(buffer_[i])) return;
    value = std::min(value * 10 + (buffer_[i] - '0'), 1000);
  }
  if ((value != 6 && value != 255) || !reply_) return;
  std::array<char, 16> report{};
  const int length = std::snprintf(report.data(), report.size(), "\x1b[%d;%dR", console_.whereY(),
                                   console_.whereX());
  reply_(std::string_view(report.data(), static_cast<std::size_t>(length)));
}

void ScreenWriter::setGraphicRendition() {
  if (length_ == 2) resetAttributes();
  for (int value = readParameter(); value >= 0; value = readParameter()) {
    if (value == 0) {
      resetAttributes();
    } else if (value == 1) {
      boldOn_ = true;
      attrChanged_ = true;
    } else if (value == 5) {
      blinkOn_ = true;
      attrChanged_ = true;
    } else if (value == 7) {
      reverseOn_ = true;
      attrChanged_ = true;
    } else if (value == 22) {  // normal intensity
      boldOn_ = false;
      textColor_ &= ~8;
      attrChanged_ = true;
    } else if (value == 25) {  // blink off
      blinkOn_ = false;
      textColor_ &= ~16;
      attrChanged_ = true;
    } else if (value == 27) {  // reverse off; colours already exchanged stay
      reverseOn_ = false;
      attrChanged_ = true;
    } else if (value == 39) {  // default foreground
      textColor_ = 7;
      attrChanged_ = true;
    } else if (value == 49) {  // default background
      backColor_ = 0;
      attrChanged_ = true;
    } else if (value >= 30 && value <= 47) {
      // 38 sets no colour but, like every colour value, applies bold, blink and
      // reverse again.
      if (value <= 37) textColor_ = pcColours[static_cast<std::size_t>(value - 30)];
      if (value >= 40) backColor_ = pcColours[static_cast<std::size_t>(value - 40)];
      attrChanged_ = true;
    }
  }
  updateAttr();
}

void ScreenWriter::resetAttributes() {
  textColor_ = 7;
  backColor_ = 0;
  boldOn_ = blinkOn_ = reverseOn_ = false;
  updateAttr();
}

void ScreenWriter::displayChar(uint8_t c) {
  if (attrChanged_) applyAttributes();
  console_.setTextAttr(attr_);
  uint8_t kind = charKinds[c];
  if (kind == plainChar && !blankNext_) [[likely]] {
    Screen& screen = console_.screen();
    if (screen.cursorColumn < console_.windowRight()) {
      screen.put(screen.cursorColumn++, screen.cursorRow, c, attr_);
    } else {
      console_.writeChar(c);  // the last column wraps, the bottom row scrolls
    }
    return;
  }
  if (kind == bellChar) return;
  if (blankNext_) {
    blankNext_ = false;
    c = ' ';
    kind = plainChar;
  }
  if (kind == cursorControl) kind = plainChar;
  if ((kind & blanksNext) != 0) blankNext_ = true;
  if ((kind & blanked) != 0) {
    c = ' ';
  } else if (kind == formFeed) {
    // A form feed clears whatever clearAllowed says.
    useClearColours();
    console_.clrScr();
    cleared_ = true;
    return;
  } else if (kind == tabChar) {
    tab();
    return;
  }
  console_.writeChar(c);
}

// Bold and blink set bits 3 and 4 of the stored foreground; reverse exchanges the
// stored colours. They last until the next colour value or reset.
void ScreenWriter::applyAttributes() {
  if (boldOn_) textColor_ |= 8;
  if (blinkOn_) textColor_ |= 16;
  if (reverseOn_) std::swap(textColor_, backColor_);
  attrChanged_ = false;
  updateAttr();
}

// Tab stops are the columns 8, 16, ..., 72; a tab always moves, and one that reaches
// column 80 goes to the start of the next line.
void ScreenWriter::tab() {
  int x = console_.whereX();
  if (x < screenColumns) {
    do ++x;
    while (x % 8 != 0);
  }
  if (x >= screenColumns) x = 1;
  console_.gotoXY(x, console_.whereY());
  if (x == 1) {
    console_.writeChar(13);
    console_.writeChar(10);
  }
}

void ScreenWriter::eraseLeft() {
  const int x = console_.whereX(), y = console_.whereY();
  if (x > 1) {
    console_.writeChar(8);
    console_.writeChar(' ');
    console_.writeChar(8);
  } else if (y > 1) {
    const int lastColumn = console_.windowWidth();
    console_.gotoXY(lastColumn, y - 1);
    console_.writeChar(' ');
    console_.gotoXY(lastColumn, y - 1);
  }
}

// Clears take the emulator's colours, or grey on black while colour is suppressed.
void ScreenWriter::useClearColours() {
  if (colorSuppressed_) {
    console_.setTextAttr(0x07);
    return;
  }
  console_.textColor(textColor_);
  console_.textBackground(backColor_);
}

void ScreenWriter::updateAttr() {
  if (colorSuppressed_) {
    attr_ = 0x07;
    return;
  }
  const int blink = (textColor_ & 0xF0) != 0 ? 0x80 : 0;
  attr_ = static_cast<uint8_t>((textColor_ & 0x0F) | blink | ((backColor_ & 0x07) << 4));
}

}  // namespace dorv
