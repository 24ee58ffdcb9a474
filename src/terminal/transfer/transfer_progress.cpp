/*
 * Turns a program's raw terminal output into a file name and a progress line. take() runs each
 * byte through the escape state, then the UTF-8 state, and only then adds it to the line; both
 * states are members, so a sequence may be split between calls. endLine() sorts a finished line
 * into file_ or last_.
 */
#include "terminal/transfer/transfer_progress.h"

#include <array>

#include "platform/pc/cp437.h"

namespace dorv {

namespace {

constexpr std::array<std::string_view, 2> fileHeadings = {"Receiving: ", "Sending: "};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

// Falls back to last_ just after a CR, so the progress does not blink out between redraws.
const std::string& TransferProgress::latest() const { return blank(line_) ? last_ : line_; }

void TransferProgress::endLine() {
  for (std::string_view heading : fileHeadings) {
    if (line_.rfind(heading, 0) == 0) {
      file_ = trimmed(std::string_view(line_).substr(heading.size()));
      line_.clear();
      return;
    }
  }
  // A CR LF pair ends two lines; the second is empty and must not wipe last_.
  if (!blank(line_)) last_ = trimmed(line_);
  line_.clear();
}

void TransferProgress::put(char c) {
  if (line_.size() < longestLine) line_ += c;
}

void TransferProgress::putCodePoint(char32_t c) {
  const std::optional<uint8_t> glyph = unicodeToCp437(c);
  put(glyph ? static_cast<char>(*glyph) : '?');
}

void TransferProgress::take(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    switch (escape_) {
      case Escape::start:
        // ESC [ starts a control sequence, ESC ] P _ ^ a string; anything else is a
        // two-byte escape.
        escape_ = c == '[' ? Escape::sequence : (c == ']' || c == 'P' || c == '_' || c == '^') ? Escape::string
                                                                                             : Escape::none;
        continue;
      case Escape::sequence:
        if (c >= 0x40 && c <= 0x7E) escape_ = Escape::none;
        continue;
      case Escape::string:
        if (c == 0x07 || c == 0x1B) escape_ = c == 0x1B ? Escape::start : Escape::none;
        continue;
      case Escape::none:
        break;
    }
    if (pendingLeft_ > 0) {
      if ((c & 0xC0) == 0x80) {
        pending_ = (pending_ << 6) | (c & 0x3F);
        if (--pendingLeft_ == 0) putCodePoint(pending_);
        continue;
      }
      // The sequence broke off: it shows as one "?", and the current byte is then handled afresh.
      pendingLeft_ = 0;
      put('?');
    }
    if (c == '\r' || c == '\n') {
      endLine();
    } else if (c == 0x1B) {
      escape_ = Escape::start;
    } else if (c == '\t') {
      put(' ');
    } else if (c >= 0x20 && c < 0x7F) {
      put(static_cast<char>(c));
    } else if (c >= 0xC2 && c <= 0xF4) {
      pendingLeft_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
      pending_ = c & (0x3F >> pendingLeft_);
    } else if (c >= 0x80) {
      put('?');
    }
    // Other control codes (a bell, a backspace) change nothing shown.
  }
}

}  // namespace dorv
