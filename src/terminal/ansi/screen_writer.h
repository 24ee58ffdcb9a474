// The screen writer: shows the bytes received from the board through the console,
// interpreting the ANSI sequences boards use for art and full-screen programs (cursor
// moves, erase display and line, colours, save and restore cursor, line and character
// editing, scrolling and its region, auto-wrap) and a few control characters. Each
// byte's call returns whether it was shown as a character and whether it cleared the
// screen.
//
// Other standard control sequences (private modes, font selection) and the string
// sequences (OSC, DCS, APC, PM) are consumed silently; position, status and device
// attribute requests are answered through the reply sink, which the terminal connects
// to the line. ANSI music strings are read here too and handed on as
// tunes (ansi_music.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/pc/console.h"
#include "terminal/ansi/ansi_music.h"

namespace dorv {

// What one received byte did on the screen.
struct WriteOutcome {
  bool charShown = false;  // shown as a character (shownChar), for the copies of what was shown
  uint8_t shownChar = 0;
  bool screenCleared = false;  // an erase-display request or a form feed
  bool musicEnded = false;     // a music string ended: the writer's music() holds its tune
};

class ScreenWriter {
 public:
  using ReplySink = std::function<void(std::string_view)>;

  // The buffer is shown as text once it holds more than this many characters.
  static constexpr int escapeLimit = 50;
  // A parameter's value counts as this when its number is larger.
  static constexpr int maxParameter = 255;
  // A string sequence (OSC, DCS, APC, PM) longer than this is taken as one whose
  // terminator was lost: it ends, and what follows is shown.
  static constexpr int stringLimit = 512;
  // The answer to a device attributes request: a VT100 with no options, which boards
  // take for a plain ANSI terminal.
  static constexpr std::string_view deviceAttributesReply = "\x1b[?1;0c";

  explicit ScreenWriter(Console& console, ReplySink reply = {});

  // Shows one received byte. Glyphs inside the window and the parameters of a
  // sequence, most of what boards send, take the inline path; the rest goes through
  // step().
  WriteOutcome writeReceived(uint8_t c) {
    switch (phase_) {
      case Phase::text: {
        const uint8_t kind = charKinds[c];
        Screen& screen = console_.screen();
        if (kind == plainChar && glyphFilter_ == 0 && screen.cursorColumn < console_.windowRight()) [[likely]] {
          if (attrChanged_) applyAttributes();
          console_.setTextAttr(attr_);
          screen.put(screen.cursorColumn++, screen.cursorRow, c, attr_);
          return {true, c, false};
        }
        if (kind == escapeChar) {
          buffer_[0] = c;
          length_ = 1;
          phase_ = Phase::escape;
          return {};
        }
        break;
      }
      case Phase::escape:
        if (c == '[') {
          buffer_[1] = c;
          length_ = 2;
          phase_ = Phase::sequence;
          return {};
        }
        break;
      case Phase::sequence:
        if (length_ < escapeLimit) {
          const uint8_t kind = sequenceClasses[c];
          if (kind == digitByte) {
            value_ = std::min(value_ * 10 + (c - '0'), maxParameter);
            given_ = count_ + 1;
            buffer_[static_cast<std::size_t>(length_++)] = c;
            return {};
          }
          if (kind == separatorByte) {
            parameters_[static_cast<std::size_t>(count_++)] = static_cast<uint8_t>(value_);
            value_ = 0;
            buffer_[static_cast<std::size_t>(length_++)] = c;
            return {};
          }
          if (c == 'm') {  // the colours, the commonest sequence of all
            parameters_[static_cast<std::size_t>(count_)] = static_cast<uint8_t>(value_);
            setGraphicRendition();
            endSequence();
            return {};
          }
          if (kind == finalByte) {
            cleared_ = false;
            finishSequence(c);
            if (cleared_) clearAllowed_ = true;
            return {false, c, cleared_};
          }
        }
        break;
      default:
        break;
    }
    cleared_ = false;
    musicEnded_ = false;
    const bool shown = step(c);
    // A clear request, swallowed or not, lets the next one through.
    if (cleared_) clearAllowed_ = true;
    return {shown, c, cleared_, musicEnded_};
  }
  // How many glyphs in a row the inline path of writeReceived would take from here: 0
  // outside text or while a glyph filter is on, else the room left of the window's
  // right edge. Only plain glyphs (charKinds) may fill it.
  std::size_t glyphRoom() const {
    if (phase_ != Phase::text || glyphFilter_ != 0) return 0;
    const int room = console_.windowRight() - console_.screen().cursorColumn;
    return room > 0 ? static_cast<std::size_t>(room) : 0;
  }
  // Shows plain glyphs, at most glyphRoom() of them, as writeReceived would one by one.
  void writeGlyphs(std::span<const uint8_t> glyphs) {
    if (glyphs.empty()) return;
    if (attrChanged_) applyAttributes();
    console_.setTextAttr(attr_);
    Screen& screen = console_.screen();
    // Cells are character and attribute pairs along the row.
    uint8_t* cell = &screen.videoBuffer[Screen::offsetOf(screen.cursorColumn, screen.cursorRow)];
    const uint8_t attr = attr_;
    for (uint8_t c : glyphs) {
      cell[0] = c;
      cell[1] = attr;
      cell += 2;
    }
    screen.cursorColumn += static_cast<int>(glyphs.size());
  }
  // False after a full stored screen was drawn, so that the board's next erase-display
  // request does not wipe it.
  bool clearAllowed() const { return clearAllowed_; }
  void setClearAllowed(bool allowed) { clearAllowed_ = allowed; }
  // Erases the character left of the cursor (chat mode's backspace).
  void eraseLeft();
  // Back to the start state: no pending sequence, nothing saved, grey on black.
  void resetEmulator();

  void setColorSuppressed(bool suppressed);
  bool colorSuppressed() const { return colorSuppressed_; }
  // iCE colours: the blink bit shows a bright background. ESC [ ? 33 h and l turn them
  // on and off for the call; this sets what a call starts with.
  void setIceColorsAtStart(bool on);
  bool iceColors() const { return iceColors_; }
  // The call is over: the modes it set (iCE colours, auto-wrap, the scrolling region,
  // the music introducers and PLAY settings) return to their start values; colours and
  // the cursor stay.
  void endCall();
  // A call from the dialing directory starts, with iCE colours or without.
  void beginCall(bool iceColors);
  void setReplySink(ReplySink reply) { reply_ = std::move(reply); }
  // The tune of the music string that ended last.
  const MusicString& music() const { return music_.music(); }
  MusicIntroducers musicIntroducers() const { return music_.introducers(); }

  // Bold, blink, reverse and concealed, as SGR 1, 5, 7 and 8 set them.
  // exchangedMode: reverse has exchanged the stored colours an odd number of times; it is
  // set only while reverse is on.
  // specialMode is never stored: it marks, while SGR values are read, one that does
  // more than its row.
  enum Mode : uint8_t {
    boldMode = 1,
    blinkMode = 2,
    reverseMode = 4,
    concealMode = 8,
    exchangedMode = 16,
    specialMode = 128,
  };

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
    escapeChar = 64,      // starts a sequence
  };
  static constexpr std::array<uint8_t, 256> charKinds = [] {
    std::array<uint8_t, 256> kinds{};
    kinds[6] = kinds[11] = blanked | blanksNext;
    kinds[7] = bellChar;
    kinds[12] = formFeed;
    kinds[9] = tabChar;
    kinds[8] = kinds[10] = kinds[13] = cursorControl;
    kinds[27] = escapeChar;
    return kinds;
  }();

  // What a byte does after ESC [.
  enum SequenceClass : uint8_t {
    endsAsText = 0,    // control characters, ESC, "[", DEL and the upper half
    digitByte,         // "0" to "9"
    separatorByte,     // ";"
    otherParameter,    // ":" and the private markers "<", "=", ">", "?"
    intermediateByte,  // 20h-2Fh
    finalByte,         // 40h-7Eh except "["
  };
  static constexpr std::array<uint8_t, 256> sequenceClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0x20; c <= 0x2F; ++c) classes[c] = intermediateByte;
    for (int c = 0x30; c <= 0x3F; ++c) classes[c] = otherParameter;
    for (int c = '0'; c <= '9'; ++c) classes[c] = digitByte;
    classes[';'] = separatorByte;
    for (int c = 0x40; c <= 0x7E; ++c) classes[c] = finalByte;
    classes['['] = endsAsText;
    return classes;
  }();

  // The emulator's state, for the terminal's other parts and for tests.
  std::string_view escapeBuffer() const {
    return {reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(length_)};
  }
  int textColor() const { return textColor_; }
  int backColor() const { return backColor_; }
  int savedRow() const { return savedRow_; }
  int savedCol() const { return savedCol_; }
  bool boldOn() const { return (modes_ & boldMode) != 0; }
  bool blinkOn() const { return (modes_ & blinkMode) != 0; }
  bool reverseOn() const { return (modes_ & reverseMode) != 0; }
  bool blankNext() const { return (glyphFilter_ & blankNextFilter) != 0; }
  bool autoWrap() const { return autoWrap_; }
  // The scrolling region's rows inside the window; both 0 when the whole window scrolls.
  int regionTop() const { return regionTop_; }
  int regionBottom() const { return regionBottom_; }

  // What a control sequence's final byte does, one row per final byte 40h-7Eh: standard
  // sequences and those after a "?" have a table each.
  using SequenceAction = void (ScreenWriter::*)();
  struct SequenceTables;

 private:
  friend struct SequenceTables;
  // The byte through the emulator; true when it was shown as a character.
  bool step(uint8_t c);
  void stepAfterEscape(uint8_t c);
  bool stepInString(uint8_t c);
  bool takeMusic(uint8_t c);
  void stepInSequence(uint8_t c);
  void appendToSequence(uint8_t c);
  void finishSequence(uint8_t final);
  void setMusicIntroducers();
  int nextParameter() { return readPos_ < given_ ? parameters_[readPos_++] : -1; }
  void showAsText(int last);
  // The parameter, 1 when it is absent or 0 (the default of the editing and moving
  // sequences).
  int countParameter() {
    const int n = nextParameter();
    return n < 1 ? 1 : n;
  }
  void endSequence() {
    phase_ = Phase::text;
    length_ = 0;
    count_ = value_ = given_ = readPos_ = 0;
  }

  // The sequences' actions, as the tables name them.
  void cursorUp() { cursorUpDown(-1); }
  void cursorDown() { cursorUpDown(1); }
  void cursorRight();
  void cursorLeft();
  void cursorUpDown(int delta);
  void cursorPosition();
  void cursorNextLine();
  void cursorPreviousLine();
  void cursorColumn();
  void cursorRow();
  void backTab();
  void eraseLine();
  void eraseDisplay();
  void eraseCharacters();
  void insertCharacters();
  void deleteCharacters();
  void insertLines();
  void deleteLines();
  void scrollUpLines();
  void scrollDownLines();
  void repeatGlyph();
  void setRegion();
  void saveCursor();
  void restoreCursor();
  void deviceAttributes();
  void deviceStatus();
  void setPrivateModes() { privateModes(true); }
  void resetPrivateModes() { privateModes(false); }
  void privateModes(bool on);
  void setGraphicRendition();
  [[gnu::noinline]] void setGraphicRenditionWhole();
  int groupColour(int i) const;
  [[gnu::always_inline]] inline void storeRendition(int text, int back, uint8_t modes, bool changed);
  void resetAttributes();
  void resetTerminal();

  // Cells of the window, in window rows and columns counted from 1.
  void clearCells(int row, int firstColumn, int lastColumn, uint8_t attr);
  // Moves rows first..last of the window up by n (down when n is negative), the rows
  // opened taking attr.
  void scrollRows(int first, int last, int n, uint8_t attr);
  // The rows that scroll: the region when one is set, else the whole window.
  int scrollTop() const { return regionBottom_ != 0 && regionBottom_ <= console_.windowHeight() ? regionTop_ : 1; }
  int scrollBottom() const {
    return regionBottom_ != 0 && regionBottom_ <= console_.windowHeight() ? regionBottom_ : console_.windowHeight();
  }
  bool regionSet() const { return regionBottom_ != 0 && regionBottom_ <= console_.windowHeight(); }
  void lineFeed();
  void reverseIndex();
  uint8_t clearAttr();

  void displayChar(uint8_t c);
  void writeGlyph(uint8_t c);
  void updateGlyphFilter() {
    glyphFilter_ = static_cast<uint8_t>((glyphFilter_ & blankNextFilter) |
                                        ((modes_ & concealMode) != 0 ? concealFilter : 0));
  }
  // Bold and blink set bits 3 and 4 of the stored foreground; reverse exchanges the
  // stored colours. They last until the next colour value or reset; SGR 27 exchanges
  // them back when an exchange is in force.
  void applyAttributes() {
    if ((modes_ & boldMode) != 0) textColor_ |= 8;
    if ((modes_ & blinkMode) != 0) textColor_ |= 16;
    if ((modes_ & reverseMode) != 0) {
      std::swap(textColor_, backColor_);
      modes_ ^= exchangedMode;
    }
    attrChanged_ = false;
    updateAttr();
  }
  void tab();
  void useClearColours();
  void updateAttr() { attr_ = attrOf(textColor_, backColor_); }
  uint8_t attrOf(int text, int back) const {
    if (colorSuppressed_) return 0x07;
    // With iCE colours a bright background's bit 3 lands on bit 7.
    return static_cast<uint8_t>((text & 0x0F) | ((text & 0xF0) != 0 ? 0x80 : 0) | ((back & 0x07) << 4) |
                                ((back & brightBackMask_) << 4));
  }

  Console& console_;
  ReplySink reply_;
  bool clearAllowed_ = true;
  bool cleared_ = false;  // the byte being written cleared the screen
  bool musicEnded_ = false;  // the byte being written ended a music string
  AnsiMusic music_;

  enum class Phase : uint8_t {
    text,          // bytes are shown
    escape,        // after ESC
    sequence,      // after ESC [, only digits and ";" so far
    privateSequence,  // after ESC [ and a marker (marker_), then only digits and ";"
    foreign,       // also a byte outside the subset: ":", a marker after the first byte ...
    intermediate,  // an intermediate byte (20h-2Fh) has been seen
    string,        // inside OSC, DCS, APC or PM, up to ST or BEL
    stringEscape,  // an ESC inside a string: a backslash ends it
    music,         // inside a music string, up to its Ctrl-N
  };
  Phase phase_ = Phase::text;
  // ESC, "[", then the parameter and intermediate bytes; never more than escapeLimit + 1.
  std::array<uint8_t, escapeLimit + 2> buffer_{};
  int length_ = 0;
  // The parameters, read as their bytes arrive: a value for every ";" and the number
  // being read in value_. Empty ones count as 0 when a digit follows them somewhere,
  // and are absent when none does; given_ counts the ones up to the last digit.
  std::array<uint8_t, escapeLimit + 2> parameters_{};
  int count_ = 0;
  int value_ = 0;
  int given_ = 0;
  int readPos_ = 0;  // parameters before it have been taken
  int savedRow_ = -1, savedCol_ = -1;
  int textColor_ = 7;
  int backColor_ = 0;
  bool attrChanged_ = false;
  uint8_t modes_ = 0;  // Mode bits
  bool colorSuppressed_ = false;
  // Why a plain glyph is not written as it is: the next character is a blank, or the
  // text is concealed. Zero for the inline path.
  enum GlyphFilter : uint8_t { blankNextFilter = 1, concealFilter = 2 };
  uint8_t glyphFilter_ = 0;
  uint8_t attr_ = 0x07;  // console attribute for textColor_ on backColor_ (or suppressed)

  // The modes of the sequences beyond the art's, kept after the state the inline path
  // reads.
  uint8_t marker_ = 0;  // "<", "=", ">" or "?" right after ESC [, in privateSequence
  int stringLength_ = 0;
  int regionTop_ = 0, regionBottom_ = 0;
  bool autoWrap_ = true;
  bool iceColors_ = false;
  bool iceAtStart_ = false;
  int brightBackMask_ = 0;  // 8 with iCE colours: the bright background's bit counts as blink
};

}  // namespace dorv
