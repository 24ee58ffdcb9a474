#include "terminal/ansi/screen_writer.h"

#include <algorithm>
#include <cstdio>

namespace dorv {
namespace {

// SGR 30-37 and 40-47 in ANSI order, as PC colour numbers.
constexpr std::array<int, 8> pcColours = {0, 4, 2, 6, 1, 5, 3, 7};

// What one SGR value does. The stored foreground, background and modes each keep the
// bits of their mask and take the value's own; `changes` has bold, blink and reverse
// applied again at the next character. A value not named here does nothing.
struct Rendition {
  uint8_t keepText = 0xFF, setText = 0;
  uint8_t keepBack = 0xFF, setBack = 0;
  uint8_t keepModes = 0xFF, setModes = 0;
  bool changes = false;
};

constexpr std::array<Rendition, ScreenWriter::maxParameter + 1> renditions = [] {
  constexpr uint8_t bold = ScreenWriter::boldMode, blink = ScreenWriter::blinkMode, reverse = ScreenWriter::reverseMode;
  std::array<Rendition, ScreenWriter::maxParameter + 1> table{};
  table[0] = {0, 7, 0, 0, 0, 0, false};  // everything back to grey on black
  table[1] = {0xFF, 0, 0xFF, 0, 0xFF, bold, true};
  table[5] = {0xFF, 0, 0xFF, 0, 0xFF, blink, true};
  table[7] = {0xFF, 0, 0xFF, 0, 0xFF, reverse, true};
  table[22] = {static_cast<uint8_t>(~8), 0, 0xFF, 0, static_cast<uint8_t>(~bold), 0, true};    // normal intensity
  table[25] = {static_cast<uint8_t>(~16), 0, 0xFF, 0, static_cast<uint8_t>(~blink), 0, true};  // blink off
  // Reverse off; colours already exchanged stay.
  table[27] = {0xFF, 0, 0xFF, 0, static_cast<uint8_t>(~reverse), 0, true};
  for (int i = 0; i < 8; ++i) {
    table[static_cast<std::size_t>(30 + i)] = {0, static_cast<uint8_t>(pcColours[static_cast<std::size_t>(i)]), 0xFF, 0,
                                               0xFF, 0, true};
    table[static_cast<std::size_t>(40 + i)] = {0xFF, 0, 0, static_cast<uint8_t>(pcColours[static_cast<std::size_t>(i)]),
                                               0xFF, 0, true};
  }
  // 38 sets no colour but, like every colour value, applies bold, blink and reverse again.
  table[38].changes = true;
  table[39] = {0, 7, 0xFF, 0, 0xFF, 0, true};  // default foreground
  table[49] = {0xFF, 0, 0, 0, 0xFF, 0, true};  // default background
  return table;
}();

constexpr bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

constexpr uint8_t escapeByte = 27;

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
  music_.reset();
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
  switch (phase_) {
    case Phase::text:
      if (c != escapeByte) {
        displayChar(c);
        return true;
      }
      buffer_[0] = escapeByte;
      length_ = 1;
      phase_ = Phase::escape;
      return false;
    case Phase::escape:
      if (c == '[') {
        buffer_[1] = c;
        length_ = 2;
        phase_ = Phase::sequence;
      } else {
        showAsText(c);  // also a second ESC, which starts nothing
        endSequence();
      }
      return false;
    case Phase::music:
      return takeMusic(c);
    default:
      stepInSequence(c);
      return false;
  }
}

bool ScreenWriter::takeMusic(uint8_t c) {
  switch (music_.take(c)) {
    case AnsiMusic::Step::more:
      return false;
    case AnsiMusic::Step::ended:
      musicEnded_ = !music_.music().notes.empty();
      phase_ = Phase::text;
      return false;
    case AnsiMusic::Step::abandoned:
      break;
  }
  phase_ = Phase::text;
  return step(c);  // the byte that ended the string is the screen's
}

void ScreenWriter::stepInSequence(uint8_t c) {
  switch (sequenceClasses[c]) {
    case digitByte:
      if (phase_ == Phase::intermediate) break;  // a parameter after an intermediate: no sequence at all
      if (phase_ == Phase::sequence) {
        value_ = std::min(value_ * 10 + (c - '0'), maxParameter);
        given_ = count_ + 1;
      }
      appendToSequence(c);
      return;
    case separatorByte:
      if (phase_ == Phase::intermediate) break;
      if (phase_ == Phase::sequence) {
        parameters_[static_cast<std::size_t>(count_++)] = static_cast<uint8_t>(value_);
        value_ = 0;
      }
      appendToSequence(c);
      return;
    case otherParameter:
      if (phase_ == Phase::intermediate) break;
      phase_ = Phase::foreign;
      appendToSequence(c);
      return;
    case intermediateByte:
      phase_ = Phase::intermediate;
      appendToSequence(c);
      return;
    case finalByte:
      finishSequence(c);
      return;
    default:
      break;
  }
  showAsText(c);
  endSequence();
}

void ScreenWriter::appendToSequence(uint8_t c) {
  buffer_[static_cast<std::size_t>(length_++)] = c;
  if (length_ > escapeLimit) {
    showAsText(-1);
    endSequence();
  }
}

void ScreenWriter::finishSequence(uint8_t final) {
  if (phase_ == Phase::sequence && length_ == 2 && music_.introducedBy(final)) {
    endSequence();
    music_.begin(final);
    phase_ = Phase::music;
    return;
  }
  if (phase_ == Phase::foreign && final == 'M' && buffer_[2] == '=') setMusicIntroducers();
  if (phase_ == Phase::sequence) {
    parameters_[static_cast<std::size_t>(count_)] = static_cast<uint8_t>(value_);
    if (isOwnFinal(final))
      runFinal(final);
    else if (final == 'n')
      reportCursor();
  }
  endSequence();
}

// ESC [ = n M: which sequences introduce music (no number: 0); another number changes
// nothing.
void ScreenWriter::setMusicIntroducers() {
  int value = 0;
  for (int i = 3; i < length_; ++i) {
    if (!isDigit(buffer_[i])) return;
    value = std::min(value * 10 + (buffer_[i] - '0'), 1000);
  }
  if (value <= static_cast<int>(MusicIntroducers::all)) music_.setIntroducers(static_cast<MusicIntroducers>(value));
}

// Shows the buffer, then `last` when it is a byte.
void ScreenWriter::showAsText(int last) {
  for (int i = 0; i < length_; ++i) displayChar(buffer_[i]);
  if (last >= 0) displayChar(static_cast<uint8_t>(last));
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
      int n = nextParameter();
      if (n < 0) n = 1;
      console_.gotoXY(std::min(console_.whereX() + n, screenColumns), console_.whereY());
      break;
    }
    case 'D': {
      int n = nextParameter();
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
  int n = nextParameter();
  if (n < 0) n = 1;
  int row = console_.whereY() + direction * n;
  row = std::clamp(row, 1, console_.windowHeight());
  console_.gotoXY(console_.whereX(), row);
}

// A position beyond the window goes to its last row or column, so the size probe
// ESC [ 999 ; 999 H lands in the bottom right corner.
void ScreenWriter::cursorPosition() {
  int row = nextParameter();
  int column = nextParameter();
  row = std::clamp(row, 1, console_.windowHeight());
  column = std::clamp(column, 1, console_.windowWidth());
  console_.gotoXY(column, row);
}

// 1 clears from the window's left edge to the cursor, 2 the whole line; any other
// value, or none, from the cursor to the right edge. The cursor stays.
void ScreenWriter::eraseLine() {
  console_.textBackground(colorSuppressed_ ? 0 : backColor_);
  const int mode = nextParameter();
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
  switch (nextParameter()) {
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
  int text = textColor_, back = backColor_;
  uint8_t modes = modes_;
  bool changed = attrChanged_;
  auto apply = [&](const Rendition& r) {
    text = (text & r.keepText) | r.setText;
    back = (back & r.keepBack) | r.setBack;
    modes = static_cast<uint8_t>((modes & r.keepModes) | r.setModes);
    changed = changed || r.changes;
  };
  if (length_ == 2) apply(renditions[0]);  // ESC [ m
  for (int i = 0; i < given_; ++i) apply(renditions[parameters_[static_cast<std::size_t>(i)]]);
  textColor_ = text;
  backColor_ = back;
  modes_ = modes;
  attrChanged_ = changed;
  updateAttr();
}

void ScreenWriter::resetAttributes() {
  textColor_ = 7;
  backColor_ = 0;
  modes_ = 0;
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
  if ((modes_ & boldMode) != 0) textColor_ |= 8;
  if ((modes_ & blinkMode) != 0) textColor_ |= 16;
  if ((modes_ & reverseMode) != 0) std::swap(textColor_, backColor_);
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
