// Keys as the PC BIOS gave them. A key is a 16-bit word: scan code in the high byte,
// character in the low byte. readKey returns the character, or for an extended key
// (character 0) returns 0 and the scan code on the next call.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

namespace dorv {

using KeyWord = uint16_t;

constexpr KeyWord extendedKey(uint8_t scanCode) { return static_cast<KeyWord>(scanCode << 8); }

// Where keys come from: the host terminal's decoder, or a test's script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Returns the next key if one can be had within timeoutMillis (0: only what is
  // already there; negative: wait as long as it takes).
  virtual std::optional<KeyWord> nextKey(int timeoutMillis) = 0;
  // Drops keys already typed and not yet read (the host decoder's buffered bytes).
  // A script's keys stand for keys typed later, so ScriptedKeys keeps them.
  virtual void discardTyped() {}
};

// The program's own key queue: stuffKeys replaces whatever waits.
class Keyboard {
 public:
  explicit Keyboard(KeySource& source) : source_(source) {}

  bool keyPressed();        // a key (or the second half of one) waits; never blocks
  uint8_t readKey();        // blocks until a key
  KeyWord readKeyWord();    // blocks; the whole word (pending second half first)
  // Waits at most timeoutMillis for a key; true when one waits.
  bool waitForKey(int timeoutMillis);

  void stuffKeys(KeyWord k1, KeyWord k2, KeyWord k3);
  // Puts an ordinary key back in front of the type-ahead, to be read next.
  void putBack(KeyWord key) { queue_.push_front(key); }
  void discardWaiting();

 private:
  void pull(int timeoutMillis);

  KeySource& source_;
  std::deque<KeyWord> queue_;
  std::optional<uint8_t> pendingScan_;
};

// Thrown by ScriptedKeys when a test's script runs out, so a widget that keeps
// reading cannot hang a test.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("scripted keys exhausted") {}
};

class ScriptedKeys final : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::vector<KeyWord> keys) : keys_(keys.begin(), keys.end()) {}

  void push(KeyWord k) { keys_.push_back(k); }
  void pushText(const char* text) {
    while (*text) keys_.push_back(static_cast<uint8_t>(*text++));
  }
  bool empty() const { return keys_.empty(); }

  std::optional<KeyWord> nextKey(int timeoutMillis) override;

 private:
  std::deque<KeyWord> keys_;
};

// Common key words.
namespace keys {
inline constexpr KeyWord enter = 0x1C0D, esc = 0x011B, backspace = 0x0E08, tab = 0x0F09;
inline constexpr KeyWord up = 0x4800, down = 0x5000, left = 0x4B00, right = 0x4D00;
inline constexpr KeyWord home = 0x4700, end = 0x4F00, pgUp = 0x4900, pgDn = 0x5100;
inline constexpr KeyWord ins = 0x5200, del = 0x5300;
inline constexpr KeyWord f1 = 0x3B00;
constexpr KeyWord alt(uint8_t scan) { return extendedKey(scan); }
}  // namespace keys

}  // namespace dorv
