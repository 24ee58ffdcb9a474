// Turns the bytes a host terminal sends for keys into PC BIOS key words. The sequences
// of xterm-compatible terminals, tmux, rxvt and the Linux console are one table, searched
// by longest match through a trie of it (so a key costs the length of its sequence, not
// the size of the table); a sequence that could still grow waits for more bytes until the
// caller says none came in time (about 30 ms), which tells a lone Esc from Alt plus a key.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/keyboard.h"

namespace dorv {

// Terminals disagree on a few sequences: xterm's F11 and F12 are the Linux console's
// and rxvt's Shift-F1 and Shift-F2.
enum class KeyDialect { xterm, console };

struct KeySequence {
  enum class Only { any, xterm, console };
  std::string_view bytes;
  KeyWord key;
  std::string_view name;
  Only only = Only::any;
};

// Every sequence the decoder knows, for tests and for readers.
std::span<const KeySequence> keySequences();

// The dialect of the terminal named by $TERM.
KeyDialect keyDialectFor(const char* term);

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDialect dialect = KeyDialect::xterm) : dialect_(dialect) {}

  void feed(std::string_view bytes) { pending_.append(bytes); }

  // The next key in what was fed. While the waiting bytes could still become a longer
  // sequence the decoder waits (returns nothing) unless inputPaused says no more bytes
  // came in time; then it takes the longest sequence it has (a lone Esc is Esc).
  // Unknown escape sequences and characters without a CP437 glyph are dropped.
  std::optional<KeyWord> next(bool inputPaused);

  // Bytes fed and not yet turned into keys.
  bool hasPending() const { return head_ < pending_.size(); }
  void clear() {
    pending_.clear();
    head_ = 0;
  }

 private:
  void consume(std::size_t n);

  KeyDialect dialect_;
  std::string pending_;
  std::size_t head_ = 0;  // where the bytes not yet decoded start: a long paste costs no copying per key
};

}  // namespace dorv
