#include "terminal/ansi/screen_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "terminal/ansi/nearest_pc_colour.h"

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
  bool changes = false;  // bold, blink and reverse are applied again at the next character
};


constexpr std::array<Rendition, ScreenWriter::maxParameter + 1> renditions = [] {
  constexpr uint8_t bold = ScreenWriter::boldMode, blink = ScreenWriter::blinkMode, reverse = ScreenWriter::reverseMode;
  std::array<Rendition, ScreenWriter::maxParameter + 1> table{};
  // Everything back to grey on black; a value seen before that does more than its row
  // is still seen.
  table[0] = {0, 7, 0, 0, ScreenWriter::specialMode, 0, false};
  table[1] = {0xFF, 0, 0xFF, 0, 0xFF, bold, true};
  table[5] = {0xFF, 0, 0xFF, 0, 0xFF, blink, true};
  table[7] = {0xFF, 0, 0xFF, 0, 0xFF, reverse, true};
  table[22] = {static_cast<uint8_t>(~8), 0, 0xFF, 0, static_cast<uint8_t>(~bold), 0, true};    // normal intensity
  table[25] = {static_cast<uint8_t>(~16), 0, 0xFF, 0, static_cast<uint8_t>(~blink), 0, true};  // blink off
  // Reverse off: the next character exchanges the stored colours back.
  table[27] = {0xFF, 0, 0xFF, 0, static_cast<uint8_t>(~(reverse | ScreenWriter::exchangedMode)), 0, true};
  for (int i = 0; i < 8; ++i) {
    table[static_cast<std::size_t>(30 + i)] = {0, static_cast<uint8_t>(pcColours[static_cast<std::size_t>(i)]), 0xFF, 0,
                                               0xFF, 0, true};
    table[static_cast<std::size_t>(40 + i)] = {0xFF, 0, 0, static_cast<uint8_t>(pcColours[static_cast<std::size_t>(i)]),
                                               0xFF, 0, true};
  }
  // 38 sets no colour but, like every colour value, applies bold, blink and reverse again.
  table[38].changes = true;
  for (int i = 0; i < 8; ++i) {  // the bright colours
    const auto colour = static_cast<uint8_t>(pcColours[static_cast<std::size_t>(i)] + 8);
    table[static_cast<std::size_t>(90 + i)] = {0, colour, 0xFF, 0, 0xFF, 0, true};
    table[static_cast<std::size_t>(100 + i)] = {0xFF, 0, 0, colour, 0xFF, 0, true};
  }
  table[8] = {0xFF, 0, 0xFF, 0, 0xFF, ScreenWriter::concealMode, false};
  table[28] = {0xFF, 0, 0xFF, 0, static_cast<uint8_t>(~ScreenWriter::concealMode), 0, false};  // revealed
  table[39] = {0, 7, 0xFF, 0, 0xFF, 0, true};  // default foreground
  table[49] = {0xFF, 0, 0, 0, 0xFF, 0, true};  // default background
  // 8, 27, 38 and 48 do more than their rows: setGraphicRenditionWhole.
  for (int value : {8, 27, 38, 48}) table[static_cast<std::size_t>(value)].setModes |= ScreenWriter::specialMode;
  return table;
}();

constexpr bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

constexpr uint8_t escapeByte = 27;

// A final byte's row in the sequence tables.
constexpr std::size_t finalRow(uint8_t final) { return static_cast<std::size_t>(final - 0x40); }

}  // namespace

// The control sequences acted on, by final byte; every other final ends its sequence
// silently.
struct ScreenWriter::SequenceTables {
  using Table = std::array<SequenceAction, 0x7F - 0x40>;

  static constexpr Table standard = [] {
    Table t{};
    t[finalRow('@')] = &ScreenWriter::insertCharacters;
    t[finalRow('A')] = &ScreenWriter::cursorUp;
    t[finalRow('B')] = &ScreenWriter::cursorDown;
    t[finalRow('C')] = &ScreenWriter::cursorRight;
    t[finalRow('D')] = &ScreenWriter::cursorLeft;
    t[finalRow('E')] = &ScreenWriter::cursorNextLine;
    t[finalRow('F')] = &ScreenWriter::cursorPreviousLine;
    t[finalRow('G')] = &ScreenWriter::cursorColumn;
    t[finalRow('H')] = &ScreenWriter::cursorPosition;
    t[finalRow('J')] = &ScreenWriter::eraseDisplay;
    t[finalRow('K')] = &ScreenWriter::eraseLine;
    t[finalRow('L')] = &ScreenWriter::insertLines;
    t[finalRow('M')] = &ScreenWriter::deleteLines;
    t[finalRow('P')] = &ScreenWriter::deleteCharacters;
    t[finalRow('S')] = &ScreenWriter::scrollUpLines;
    t[finalRow('T')] = &ScreenWriter::scrollDownLines;
    t[finalRow('X')] = &ScreenWriter::eraseCharacters;
    t[finalRow('Z')] = &ScreenWriter::backTab;
    t[finalRow('`')] = &ScreenWriter::cursorColumn;
    t[finalRow('b')] = &ScreenWriter::repeatGlyph;
    t[finalRow('c')] = &ScreenWriter::deviceAttributes;
    t[finalRow('d')] = &ScreenWriter::cursorRow;
    t[finalRow('f')] = &ScreenWriter::cursorPosition;
    t[finalRow('m')] = &ScreenWriter::setGraphicRendition;
    t[finalRow('n')] = &ScreenWriter::deviceStatus;
    t[finalRow('r')] = &ScreenWriter::setRegion;
    t[finalRow('s')] = &ScreenWriter::saveCursor;
    t[finalRow('u')] = &ScreenWriter::restoreCursor;
    return t;
  }();

  // After ESC [ ?: the DEC private modes.
  static constexpr Table decPrivate = [] {
    Table t{};
    t[finalRow('h')] = &ScreenWriter::setPrivateModes;
    t[finalRow('l')] = &ScreenWriter::resetPrivateModes;
    return t;
  }();
};

ScreenWriter::ScreenWriter(Console& console, ReplySink reply) : console_(console), reply_(std::move(reply)) {}

void ScreenWriter::resetEmulator() {
  endSequence();
  savedRow_ = savedCol_ = -1;
  attrChanged_ = false;
  glyphFilter_ = 0;
  endCall();
  resetAttributes();
}

void ScreenWriter::setIceColorsAtStart(bool on) {
  iceAtStart_ = on;
  iceColors_ = on;
  console_.screen().brightBackgrounds = on;
  brightBackMask_ = on ? 8 : 0;
  updateAttr();
}

void ScreenWriter::beginCall(bool iceColors) {
  iceColors_ = iceColors;
  console_.screen().brightBackgrounds = iceColors;
  brightBackMask_ = iceColors ? 8 : 0;
  updateAttr();
}

void ScreenWriter::endCall() {
  music_.reset();
  iceColors_ = iceAtStart_;
  console_.screen().brightBackgrounds = iceColors_;
  brightBackMask_ = iceColors_ ? 8 : 0;
  autoWrap_ = true;
  regionTop_ = regionBottom_ = 0;
  updateAttr();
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
      stepAfterEscape(c);
      return false;
    case Phase::string:
    case Phase::stringEscape:
      return stepInString(c);
    case Phase::music:
      return takeMusic(c);
    default:
      stepInSequence(c);
      return false;
  }
}

// The byte after ESC: "[" starts a control sequence; the cursor saves and moves, the
// reset and the string introducers act; any other byte, a second ESC too, is shown as
// text with the ESC.
void ScreenWriter::stepAfterEscape(uint8_t c) {
  switch (c) {
    case '[':
      buffer_[1] = c;
      length_ = 2;
      phase_ = Phase::sequence;
      return;
    case '7':
      saveCursor();
      break;
    case '8':
      restoreCursor();
      break;
    case 'D':
      lineFeed();
      break;
    case 'E':
      console_.gotoXY(1, console_.whereY());
      lineFeed();
      break;
    case 'M':
      reverseIndex();
      break;
    case 'c':
      resetTerminal();
      break;
    case ']':
    case 'P':
    case '_':
    case '^':
      length_ = 0;
      stringLength_ = 0;
      phase_ = Phase::string;
      return;
    default:
      showAsText(c);
      break;
  }
  endSequence();
}

// A string's text is consumed up to BEL or ST (ESC \). An ESC followed by anything
// else ends the string and starts a sequence with that byte; a byte that a string
// cannot hold ends it and is shown, and so is everything after a string too long to
// be one.
bool ScreenWriter::stepInString(uint8_t c) {
  if (phase_ == Phase::stringEscape) {
    endSequence();
    if (c == '\\') return false;
    buffer_[0] = escapeByte;
    length_ = 1;
    phase_ = Phase::escape;
    stepAfterEscape(c);
    return false;
  }
  if (c == escapeByte) {
    phase_ = Phase::stringEscape;
    return false;
  }
  if (c == 7) {
    endSequence();
    return false;
  }
  const bool stringByte = (c >= 0x08 && c <= 0x0D) || (c >= 0x20 && c <= 0x7E);
  if (stringByte && ++stringLength_ <= stringLimit) return false;
  // Not a string after all: the byte is text again.
  endSequence();
  displayChar(c);
  return true;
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
      if (phase_ == Phase::sequence || phase_ == Phase::privateSequence) {
        value_ = std::min(value_ * 10 + (c - '0'), maxParameter);
        given_ = count_ + 1;
      }
      appendToSequence(c);
      return;
    case separatorByte:
      if (phase_ == Phase::intermediate) break;
      if (phase_ == Phase::sequence || phase_ == Phase::privateSequence) {
        parameters_[static_cast<std::size_t>(count_++)] = static_cast<uint8_t>(value_);
        value_ = 0;
      }
      appendToSequence(c);
      return;
    case otherParameter:
      if (phase_ == Phase::intermediate) break;
      // A marker right after ESC [ names a private set whose parameters are read as
      // numbers; ":" or a marker anywhere else makes the sequence one not acted on.
      if (phase_ == Phase::sequence && length_ == 2 && c != ':') {
        marker_ = c;
        phase_ = Phase::privateSequence;
      } else {
        phase_ = Phase::foreign;
      }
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
  if (final == 'M' && buffer_[2] == '=' && (phase_ == Phase::privateSequence || phase_ == Phase::foreign))
    setMusicIntroducers();
  if (phase_ == Phase::sequence || phase_ == Phase::privateSequence) {
    parameters_[static_cast<std::size_t>(count_)] = static_cast<uint8_t>(value_);
    const std::size_t row = finalRow(final);
    SequenceAction action = nullptr;
    if (phase_ == Phase::sequence)
      action = SequenceTables::standard[row];
    else if (marker_ == '?')
      action = SequenceTables::decPrivate[row];
    if (action != nullptr) (this->*action)();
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

void ScreenWriter::cursorRight() {
  int n = nextParameter();
  if (n < 0) n = 1;
  console_.gotoXY(std::min(console_.whereX() + n, console_.windowWidth()), console_.whereY());
}

void ScreenWriter::cursorLeft() {
  int n = nextParameter();
  if (n < 0) n = 1;
  console_.gotoXY(std::max(console_.whereX() - n, 1), console_.whereY());
}

void ScreenWriter::saveCursor() {
  savedRow_ = console_.whereY();
  savedCol_ = console_.whereX();
}

void ScreenWriter::restoreCursor() {
  if (savedRow_ > -1) console_.gotoXY(savedCol_, savedRow_);
  savedRow_ = savedCol_ = -1;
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

// 2 clears the window as a clear request (see clearAllowed); none or 0 from the
// cursor to the window's end, 1 from its start to the cursor, both cell by cell with
// the cursor staying. Other values do nothing.
void ScreenWriter::eraseDisplay() {
  const int mode = nextParameter();
  const int row = console_.whereY(), column = console_.whereX();
  const int width = console_.windowWidth(), height = console_.windowHeight();
  switch (mode) {
    case 2:
      useClearColours();
      if (clearAllowed_) console_.clrScr();
      cleared_ = true;
      break;
    case -1:
    case 0: {
      const uint8_t attr = clearAttr();
      clearCells(row, column, width, attr);
      for (int r = row + 1; r <= height; ++r) clearCells(r, 1, width, attr);
      break;
    }
    case 1: {
      const uint8_t attr = clearAttr();
      for (int r = 1; r < row; ++r) clearCells(r, 1, width, attr);
      clearCells(row, 1, column, attr);
      break;
    }
    default:
      break;
  }
}

void ScreenWriter::clearCells(int row, int firstColumn, int lastColumn, uint8_t attr) {
  Screen& screen = console_.screen();
  const int screenRow = console_.windowTop() + row - 1;
  for (int column = firstColumn; column <= lastColumn; ++column)
    screen.put(console_.windowLeft() + column - 1, screenRow, ' ', attr);
}

void ScreenWriter::scrollRows(int first, int last, int n, uint8_t attr) {
  if (first > last || n == 0) return;
  const int span = last - first + 1;
  if (n >= span || -n >= span) {
    for (int row = first; row <= last; ++row) clearCells(row, 1, console_.windowWidth(), attr);
    return;
  }
  auto& cells = console_.screen().videoBuffer;
  const int left = console_.windowLeft(), top = console_.windowTop();
  const std::size_t width = static_cast<std::size_t>(console_.windowWidth()) * 2;
  auto rowAt = [&](int row) { return &cells[Screen::offsetOf(left, top + row - 1)]; };
  if (n > 0) {
    for (int row = first; row + n <= last; ++row) std::memmove(rowAt(row), rowAt(row + n), width);
    for (int row = last - n + 1; row <= last; ++row) clearCells(row, 1, console_.windowWidth(), attr);
  } else {
    const int m = -n;
    for (int row = last; row - m >= first; --row) std::memmove(rowAt(row), rowAt(row - m), width);
    for (int row = first; row < first + m; ++row) clearCells(row, 1, console_.windowWidth(), attr);
  }
}

// Erasing, inserting and deleting characters stay within the cursor's row.
void ScreenWriter::eraseCharacters() {
  const int column = console_.whereX();
  const int last = std::min(column + countParameter() - 1, console_.windowWidth());
  clearCells(console_.whereY(), column, last, clearAttr());
}

void ScreenWriter::insertCharacters() {
  const int column = console_.whereX(), width = console_.windowWidth();
  const int n = std::min(countParameter(), width - column + 1);
  Screen& screen = console_.screen();
  uint8_t* cells = &screen.videoBuffer[Screen::offsetOf(console_.windowLeft() + column - 1, screen.cursorRow)];
  std::memmove(cells + n * 2, cells, static_cast<std::size_t>(width - column + 1 - n) * 2);
  clearCells(console_.whereY(), column, column + n - 1, clearAttr());
}

void ScreenWriter::deleteCharacters() {
  const int column = console_.whereX(), width = console_.windowWidth();
  const int n = std::min(countParameter(), width - column + 1);
  Screen& screen = console_.screen();
  uint8_t* cells = &screen.videoBuffer[Screen::offsetOf(console_.windowLeft() + column - 1, screen.cursorRow)];
  std::memmove(cells, cells + n * 2, static_cast<std::size_t>(width - column + 1 - n) * 2);
  clearCells(console_.whereY(), width - n + 1, width, clearAttr());
}

// Lines are inserted and deleted at the cursor's row within the scrolling rows; a
// cursor outside them changes nothing.
void ScreenWriter::insertLines() {
  const int row = console_.whereY();
  if (row < scrollTop() || row > scrollBottom()) return;
  scrollRows(row, scrollBottom(), -countParameter(), clearAttr());
}

void ScreenWriter::deleteLines() {
  const int row = console_.whereY();
  if (row < scrollTop() || row > scrollBottom()) return;
  scrollRows(row, scrollBottom(), countParameter(), clearAttr());
}

void ScreenWriter::scrollUpLines() { scrollRows(scrollTop(), scrollBottom(), countParameter(), clearAttr()); }

void ScreenWriter::scrollDownLines() { scrollRows(scrollTop(), scrollBottom(), -countParameter(), clearAttr()); }

void ScreenWriter::cursorNextLine() {
  console_.gotoXY(1, std::min(console_.whereY() + countParameter(), console_.windowHeight()));
}

void ScreenWriter::cursorPreviousLine() { console_.gotoXY(1, std::max(console_.whereY() - countParameter(), 1)); }

void ScreenWriter::cursorColumn() {
  console_.gotoXY(std::min(countParameter(), console_.windowWidth()), console_.whereY());
}

void ScreenWriter::cursorRow() {
  console_.gotoXY(console_.whereX(), std::min(countParameter(), console_.windowHeight()));
}

// Back to the tab stop before the cursor (columns 8, 16, ..., 72), or to column 1.
void ScreenWriter::backTab() {
  int x = console_.whereX();
  for (int n = countParameter(); n > 0 && x > 1; --n) x = x > 8 ? (x - 1) / 8 * 8 : 1;
  console_.gotoXY(x, console_.whereY());
}

// The glyph repeated is the one before the cursor: the last one drawn when the
// repeat follows it, as boards send it.
void ScreenWriter::repeatGlyph() {
  const Screen& screen = console_.screen();
  int column = screen.cursorColumn - 1, row = screen.cursorRow;
  if (column < console_.windowLeft()) {
    if (row <= console_.windowTop()) return;  // nothing before the window's first cell
    column = console_.windowRight();
    --row;
  }
  const uint8_t glyph = screen.charAt(column, row);
  for (int n = countParameter(); n > 0; --n) displayChar(glyph);
}

// ESC [ top ; bottom r: the rows that scroll; without parameters, or covering the
// whole window, every row does again. A region of less than two rows is ignored. The
// cursor goes home.
void ScreenWriter::setRegion() {
  const int height = console_.windowHeight();
  int top = nextParameter(), bottom = nextParameter();
  if (top < 1) top = 1;
  if (bottom < 1 || bottom > height) bottom = height;
  if (top >= bottom) return;
  if (top == 1 && bottom == height) {
    regionTop_ = regionBottom_ = 0;
  } else {
    regionTop_ = top;
    regionBottom_ = bottom;
  }
  console_.gotoXY(1, 1);
}

// ESC [ ? 7 h / l turn auto-wrap on and off, ESC [ ? 33 h / l iCE colours; other
// private modes (the cursor's visibility and the like) are the host terminal's.
void ScreenWriter::privateModes(bool on) {
  for (int mode = nextParameter(); mode >= 0; mode = nextParameter()) {
    if (mode == 7) {
      autoWrap_ = on;
    } else if (mode == 33) {
      iceColors_ = on;
      console_.screen().brightBackgrounds = on;
  brightBackMask_ = on ? 8 : 0;
      updateAttr();
    }
  }
}

void ScreenWriter::deviceAttributes() {
  // ESC [ c and ESC [ 0 c ask for the primary attributes.
  for (int i = 2; i < length_; ++i)
    if (buffer_[i] != '0') return;
  if (reply_) reply_(deviceAttributesReply);
}

// ESC [ 5 n asks for the status, ESC [ 6 n and ESC [ 255 n (the size probe after
// ESC [ 999 ; 999 H) for the cursor's position.
void ScreenWriter::deviceStatus() {
  if (length_ == 2) return;
  int value = 0;
  for (int i = 2; i < length_; ++i) {
    if (!isDigit(buffer_[i])) return;
    value = std::min(value * 10 + (buffer_[i] - '0'), 1000);
  }
  if (!reply_) return;
  if (value == 5) {
    reply_("\x1b[0n");
    return;
  }
  if (value != 6 && value != 255) return;
  std::array<char, 16> report{};
  const int length = std::snprintf(report.data(), report.size(), "\x1b[%d;%dR", console_.whereY(),
                                   console_.whereX());
  reply_(std::string_view(report.data(), static_cast<std::size_t>(length)));
}

// ESC c: colours, modes and the saved position back to their start, the window cleared
// (always, as a form feed does) and the cursor home.
void ScreenWriter::resetTerminal() {
  savedRow_ = savedCol_ = -1;
  attrChanged_ = false;
  glyphFilter_ = 0;
  endCall();
  resetAttributes();
  useClearColours();
  console_.clrScr();
  cleared_ = true;
}

// Values are applied in turn, by their rows. A sequence holding 8, 27, 38 or 48 is read
// again, whole, by setGraphicRenditionWhole, which also reads colour groups.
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
  if ((modes & specialMode) != 0) [[unlikely]] {
    setGraphicRenditionWhole();
    return;
  }
  storeRendition(text, back, modes, changed);
}

// The values with those that do more than their rows: 8 conceals, 27 undoes the
// exchange reverse made, and 38 and 48 followed by 5 and a palette entry, or by 2 and
// red, green and blue, set the nearest PC colour as one group.
void ScreenWriter::setGraphicRenditionWhole() {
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
  const uint8_t* values = parameters_.data();
  for (int i = 0; i < given_; ++i) {
    const int value = values[i];
    const Rendition& r = renditions[static_cast<std::size_t>(value)];
    if (value == 27) {
      if ((modes & exchangedMode) != 0) std::swap(text, back);  // reverse off undoes the exchange reverse made
    } else if (value == 8) {
      glyphFilter_ |= concealFilter;
    } else if ((value == 38 || value == 48) && i + 1 < given_ && (values[i + 1] == 5 || values[i + 1] == 2)) {
      const int colour = groupColour(i);
      if (colour < 0) break;  // the group is cut short: nothing after it is read
      if (value == 38)
        text = colour;
      else
        back = colour;
      changed = true;
      i += values[i + 1] == 5 ? 2 : 4;
      continue;
    }
    apply(r);
  }
  storeRendition(text, back, static_cast<uint8_t>(modes & ~specialMode), changed);
}

void ScreenWriter::storeRendition(int text, int back, uint8_t modes, bool changed) {
  textColor_ = text;
  backColor_ = back;
  modes_ = modes;
  attrChanged_ = changed;
  updateAttr();
}

// The colour of the group starting at parameter i (38 or 48, then 5 or 2), or -1 when
// the group is cut short.
int ScreenWriter::groupColour(int i) const {
  const uint8_t* values = parameters_.data();
  if (values[i + 1] == 5) return i + 2 < given_ ? paletteToPc[values[i + 2]] : -1;
  if (i + 4 >= given_) return -1;
  return nearestPcColour({values[i + 2], values[i + 3], values[i + 4]});
}

void ScreenWriter::resetAttributes() {
  textColor_ = 7;
  backColor_ = 0;
  modes_ = 0;
  updateGlyphFilter();
  updateAttr();
}

void ScreenWriter::displayChar(uint8_t c) {
  if (attrChanged_) applyAttributes();
  console_.setTextAttr(attr_);
  uint8_t kind = charKinds[c];
  if (kind == plainChar && glyphFilter_ == 0) [[likely]] {
    writeGlyph(c);
    return;
  }
  if (kind == bellChar) return;
  if ((glyphFilter_ & blankNextFilter) != 0) {
    glyphFilter_ &= static_cast<uint8_t>(~blankNextFilter);
    c = ' ';
    kind = plainChar;
  }
  if (kind == cursorControl) {
    if (c == 10) {
      lineFeed();
    } else {
      console_.writeChar(c);
    }
    return;
  }
  if ((kind & blanksNext) != 0) glyphFilter_ |= blankNextFilter;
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
  writeGlyph(c);
}

// Writes a glyph at the cursor and moves on: concealed text is a blank, and the last
// column wraps, scrolling the rows that scroll, unless auto-wrap is off.
void ScreenWriter::writeGlyph(uint8_t c) {
  // SGR 8 sets the filter; it lapses at the first glyph after the mode has gone.
  if ((glyphFilter_ & concealFilter) != 0) {
    if ((modes_ & concealMode) != 0)
      c = ' ';
    else
      glyphFilter_ &= static_cast<uint8_t>(~concealFilter);
  }
  Screen& screen = console_.screen();
  if (screen.cursorColumn < console_.windowRight()) {
    screen.put(screen.cursorColumn++, screen.cursorRow, c, attr_);
    return;
  }
  screen.put(screen.cursorColumn, screen.cursorRow, c, attr_);
  if (!autoWrap_) return;
  screen.cursorColumn = console_.windowLeft();
  lineFeed();
}

// Down one row; at the bottom of the rows that scroll they scroll up, and below them
// the cursor stops at the window's bottom.
void ScreenWriter::lineFeed() {
  if (!regionSet()) {
    console_.writeChar(10);
    return;
  }
  const int row = console_.whereY();
  if (row == regionBottom_)
    scrollRows(regionTop_, regionBottom_, 1, attr_);
  else if (row < console_.windowHeight())
    console_.gotoXY(console_.whereX(), row + 1);
}

// Up one row; at the top of the rows that scroll they scroll down.
void ScreenWriter::reverseIndex() {
  const int row = console_.whereY();
  if (row == scrollTop())
    scrollRows(scrollTop(), scrollBottom(), -1, clearAttr());
  else if (row > 1)
    console_.gotoXY(console_.whereX(), row - 1);
}

uint8_t ScreenWriter::clearAttr() {
  useClearColours();
  return console_.textAttr();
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
    lineFeed();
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
void ScreenWriter::useClearColours() { console_.setTextAttr(attrOf(textColor_, backColor_)); }

// With iCE colours a bright background (bit 3 of backColor) sets the blink bit, which
// the screen then shows as a bright background; without them it is shown as the
// normal one.


}  // namespace dorv
