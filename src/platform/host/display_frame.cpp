#include "platform/host/display_frame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/pc/cp437.h"

namespace dorv {
namespace {

// Collects output in a small buffer and hands it to the string in blocks: the string's
// own appends, byte by byte, would cost more than the rest of the drawing.
class Output {
 public:
  // The most one cell can take: a cursor position, a whole true-colour pen, a glyph.
  static constexpr std::size_t cellMost = 64;

  explicit Output(std::string& out) : out_(out) {}
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Makes room for n bytes, which may then be written unchecked.
  void reserve(std::size_t n) {
    if (sizeof buffer_ - length_ < n) flush();
  }
  void push_back(char c) { buffer_[length_++] = c; }
  void appendSmall(const char* bytes, std::size_t n) {  // n <= 8, after reserve
    std::memcpy(buffer_ + length_, bytes, 8);
    length_ += n;
  }
  template <std::size_t N>
  void append(const char (&literal)[N]) {
    std::memcpy(buffer_ + length_, literal, N - 1);
    length_ += N - 1;
  }
  void append(std::string_view bytes) {
    if (bytes.size() > sizeof buffer_ - length_) {
      flush();
      if (bytes.size() > sizeof buffer_) {
        out_.append(bytes);
        return;
      }
    }
    std::memcpy(buffer_ + length_, bytes.data(), bytes.size());
    length_ += bytes.size();
  }
  void flush() {
    out_.append(buffer_, length_);
    length_ = 0;
  }

 private:
  std::string& out_;
  char buffer_[8192 + 8];  // 8 to spare: appendSmall copies eight bytes
  std::size_t length_ = 0;
};

// Each glyph's UTF-8 bytes padded to eight, with its length, for appendSmall.
struct GlyphBytes {
  char bytes[8];
  std::size_t length;
};

const std::array<GlyphBytes, 256>& glyphBytes() {
  static const std::array<GlyphBytes, 256> table = [] {
    std::array<GlyphBytes, 256> t{};
    for (int code = 0; code < 256; ++code) {
      std::string_view utf8 = cp437Utf8(static_cast<uint8_t>(code));
      std::memcpy(t[code].bytes, utf8.data(), utf8.size());
      t[code].length = utf8.size();
    }
    return t;
  }();
  return table;
}

void appendNumber(Output& out, int n) {
  char digits[4];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 4);
  while (count > 0) out.push_back(digits[--count]);
}

// The SGR parameters of one colour. `background` picks the 40s instead of the 30s.
void appendColor(Output& out, int pcColor, bool background, ColorMode mode) {
  if (mode == ColorMode::trueColor) {
    const Rgb& rgb = vgaPalette[pcColor];
    out.append(background ? "48;2;" : "38;2;");
    appendNumber(out, rgb.red);
    out.push_back(';');
    appendNumber(out, rgb.green);
    out.push_back(';');
    appendNumber(out, rgb.blue);
    return;
  }
  int ansi = pcToAnsiColor[pcColor];
  int base = background ? 40 : 30;
  if (ansi >= 8 && mode == ColorMode::ansi16) base += 60;  // 90-97
  appendNumber(out, base + (ansi & 7));
}

// Bold stands for the bright foregrounds only where the terminal has eight colours.
bool penBold(uint8_t attr, ColorMode mode) {
  return mode == ColorMode::ansi8 && attrForeground(attr) >= 8;
}

bool penForegroundDiffers(uint8_t a, uint8_t b, ColorMode mode) {
  if (mode == ColorMode::ansi8) return (pcToAnsiColor[attrForeground(a)] & 7) != (pcToAnsiColor[attrForeground(b)] & 7);
  return attrForeground(a) != attrForeground(b);
}

// With bright backgrounds (iCE colours) bit 7 brightens the background instead of
// making the cell blink.
bool penBlinks(uint8_t attr, bool brightBackgrounds) { return !brightBackgrounds && attrBlinks(attr); }
int penBackground(uint8_t attr, bool brightBackgrounds) {
  return attrBackground(attr) | (brightBackgrounds && attrBlinks(attr) ? 8 : 0);
}

// Appends the SGR that changes the pen from `from` (nullptr: unknown) to `to`.
void appendPenChange(Output& out, const uint8_t* from, uint8_t to, ColorMode mode, bool ice) {
  out.append("\x1b[");
  if (!from) {
    out.push_back('0');
    if (penBold(to, mode)) out.append(";1");
    if (penBlinks(to, ice)) out.append(";5");
    out.push_back(';');
    appendColor(out, attrForeground(to), false, mode);
    out.push_back(';');
    appendColor(out, penBackground(to, ice), true, mode);
    out.push_back('m');
    return;
  }
  bool first = true;
  auto separate = [&] {
    if (!first) out.push_back(';');
    first = false;
  };
  uint8_t was = *from;
  if (penBold(was, mode) != penBold(to, mode)) {
    separate();
    out.append(penBold(to, mode) ? "1" : "22");
  }
  if (penBlinks(was, ice) != penBlinks(to, ice)) {
    separate();
    out.append(penBlinks(to, ice) ? "5" : "25");
  }
  if (penForegroundDiffers(was, to, mode)) {
    separate();
    appendColor(out, attrForeground(to), false, mode);
  }
  if (penBackground(was, ice) != penBackground(to, ice)) {
    separate();
    appendColor(out, penBackground(to, ice), true, mode);
  }
  out.push_back('m');
}

void appendCursorPosition(Output& out, int column, int row) {
  out.append("\x1b[");
  if (row != 1 || column != 1) {
    appendNumber(out, row);
    if (column != 1) {
      out.push_back(';');
      appendNumber(out, column);
    }
  }
  out.push_back('H');
}

// Where the terminal's cursor and pen stand while a frame is drawn.
struct Pen {
  bool cursorKnown = false;
  int column = 0, row = 0;
  bool attrKnown = false;
  uint8_t attr = 0;
};

void moveTo(Output& out, Pen& pen, int column, int row) {
  if (pen.cursorKnown && pen.row == row && pen.column == column) return;
  if (pen.cursorKnown && pen.row == row && column > pen.column) {
    int gap = column - pen.column;
    out.append("\x1b[");
    if (gap > 1) appendNumber(out, gap);
    out.push_back('C');
  } else {
    appendCursorPosition(out, column, row);
  }
  pen.cursorKnown = true;
  pen.column = column;
  pen.row = row;
}

void drawCell(Output& out, const std::array<GlyphBytes, 256>& glyphs, Pen& pen, int column, int row,
              uint8_t ch, uint8_t attr, ColorMode mode, bool ice) {
  out.reserve(Output::cellMost);
  moveTo(out, pen, column, row);
  if (!pen.attrKnown || pen.attr != attr) {
    appendPenChange(out, pen.attrKnown ? &pen.attr : nullptr, attr, mode, ice);
    pen.attrKnown = true;
    pen.attr = attr;
  }
  out.appendSmall(glyphs[ch].bytes, glyphs[ch].length);
  if (column < screenColumns) {
    pen.column = column + 1;
  } else {
    pen.cursorKnown = false;  // terminals differ on where a cursor stands after the last column
  }
}

}  // namespace

DisplayFrame DisplayFrame::of(const Screen& screen) {
  DisplayFrame frame;
  frame.cells = screen.videoBuffer;
  auto clamp = [](int v, int high) { return v < 1 ? 1 : (v > high ? high : v); };
  frame.cursorColumn = clamp(screen.cursorColumn, screenColumns);
  frame.cursorRow = clamp(screen.cursorRow, screenRows);
  frame.cursorVisible = screen.cursorVisible();
  frame.brightBackgrounds = screen.brightBackgrounds;
  return frame;
}

std::string fullPenSgr(uint8_t attr, ColorMode mode, bool brightBackgrounds) {
  std::string text;
  Output out(text);
  out.reserve(Output::cellMost);
  appendPenChange(out, nullptr, attr, mode, brightBackgrounds);
  out.flush();
  return text;
}

void renderFrameDiff(const DisplayFrame* shown, const DisplayFrame& next,
                     const DisplayCapabilities& caps, std::string& text, int rows) {
  Output out(text);
  const auto& glyphs = glyphBytes();
  const bool wasVisible = shown && shown->cursorVisible;
  if (!next.cursorVisible && (!shown || wasVisible)) out.append(caps.hideCursor);

  Pen pen;
  if (wasVisible) {
    pen.cursorKnown = true;
    pen.column = shown->cursorColumn;
    pen.row = shown->cursorRow;
  }

  constexpr std::size_t rowBytes = screenColumns * 2;
  rows = std::clamp(rows, 1, screenRows);
  // A change between blink and bright backgrounds redraws every cell.
  const bool ice = next.brightBackgrounds;
  if (shown && shown->brightBackgrounds != ice) shown = nullptr;
  for (int row = 1; row <= rows; ++row) {
    const std::size_t rowStart = Screen::offsetOf(1, row);
    const uint8_t* now = next.cells.data() + rowStart;
    const uint8_t* before = shown ? shown->cells.data() + rowStart : nullptr;
    if (before && std::memcmp(now, before, rowBytes) == 0) continue;
    for (int column = 1; column <= screenColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(column - 1) * 2;
      if (before && now[i] == before[i] && now[i + 1] == before[i + 1]) continue;
      drawCell(out, glyphs, pen, column, row, now[i], now[i + 1], caps.colorMode, ice);
    }
  }

  if (next.cursorVisible) {
    out.reserve(Output::cellMost);
    moveTo(out, pen, next.cursorColumn, std::min(next.cursorRow, rows));
    if (!wasVisible) out.append(caps.showCursor);
  }
}

}  // namespace dorv
