// The screen writer: shows the bytes received from the board through the console,
// interpreting the ANSI subset boards use for art (cursor moves, erase display and
// line, colours, save and restore cursor) and a few control characters. Each byte's
// call returns whether it was shown as a character and whether it cleared the screen.
//
// Standard control sequences outside that subset (probes, private modes, font
// selection) are consumed silently; a cursor position request is answered through the
// reply sink, which the terminal connects to the line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/pc/console.h"

namespace dorv {

// What one received byte did on the screen.
struct WriteOutcome {
  bool charShown = false;  // shown as a character (shownChar), for the copies of what was shown
  uint8_t shownChar = 0;
  bool screenCleared = false;  // an erase-display request or a form feed
};

class ScreenWriter {
 public:
  using ReplySink = std::function<void(std::string_view)>;

  // The buffer is shown as text once it holds more than this many characters.
  static constexpr int escapeLimit = 50;
  // A parameter's value counts as this when its number is larger.
  static constexpr int maxParameter = 255;

  explicit ScreenWriter(Console& console, ReplySink reply = {});

  // Shows one received byte.
  WriteOutcome writeReceived(uint8_t c) {
    cleared_ = false;
    const bool shown = step(c);
    // A clear request, swallowed or not, lets the next one through.
    if (cleared_) clearAllowed_ = true;
    return {shown, c, cleared_};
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
  void setReplySink(ReplySink reply) { reply_ = std::move(reply); }

  // The emulator's state, for the terminal's other parts and for tests.
  std::string_view escapeBuffer() const {
    return {reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(length_)};
  }
  int textColor() const { return textColor_; }
  int backColor() const { return backColor_; }
  int savedRow() const { return savedRow_; }
  int savedCol() const { return savedCol_; }
  bool boldOn() const { return boldOn_; }
  bool blinkOn() const { return blinkOn_; }
  bool reverseOn() const { return reverseOn_; }
  bool blankNext() const { return blankNext_; }

 private:
  // The byte through the emulator; true when it was shown as a character.
  bool step(uint8_t c);
  void appendToSequence(uint8_t c);
  void finishSequence(uint8_t final);
  void runFinal(uint8_t final);
  void reportCursor();
  int readParameter();
  void showAsText(int last);
  void endSequence();

  void cursorUpDown(int delta);
  void cursorPosition();
  void eraseLine();
  void eraseDisplay();
  void clearRows(int firstRow, int lastRow);
  void setGraphicRendition();
  void resetAttributes();

  void displayChar(uint8_t c);
  void applyAttributes();
  void tab();
  void useClearColours();
  void updateAttr();

  Console& console_;
  ReplySink reply_;
  bool clearAllowed_ = true;
  bool cleared_ = false;  // the byte being written cleared the screen

  // ESC, "[", then the parameter and intermediate bytes; never more than escapeLimit + 1.
  std::array<uint8_t, escapeLimit + 2> buffer_{};
  int length_ = 0;
  int readPos_ = 2;             // parameters before it have been taken
  int lastDigit_ = -1;          // index of the buffer's last digit; -1 = none
  bool foreign_ = false;        // holds a byte outside the subset: private marker, ":" ...
  bool intermediate_ = false;   // an intermediate byte (20h-2Fh) has been seen

  int savedRow_ = -1, savedCol_ = -1;
  int textColor_ = 7;
  int backColor_ = 0;
  bool attrChanged_ = false;
  bool boldOn_ = false, blinkOn_ = false, reverseOn_ = false;
  bool colorSuppressed_ = false;
  bool blankNext_ = false;
  uint8_t attr_ = 0x07;  // console attribute for textColor_ on backColor_ (or suppressed)
};

}  // namespace dorv
