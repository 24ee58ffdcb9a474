#include "platform/host/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/pc/cp437.h"

namespace dorv {
namespace {

using Only = KeySequence::Only;

constexpr KeyWord ext(uint8_t scan) { return extendedKey(scan); }

// One row per sequence. Key words are the BIOS's: an extended key is its scan code in the
// high byte and 0 in the low byte; Shift with a keypad arrow gives the keypad digit.
constexpr KeySequence table[] = {
    // Enter, Esc, Backspace, Tab: 13, 27, 8, 9
    {"\r", 0x1C0D, "Enter"},
    {"\x1b", 0x011B, "Esc"},
    {"\x7f", 0x0E08, "Backspace"},
    {"\x08", 0x0E08, "Backspace (Ctrl-H)"},
    {"\t", 0x0F09, "Tab"},
    {"\x1b[Z", ext(0x0F), "Shift-Tab"},

    // Ctrl-A .. Ctrl-Z: 1 .. 26 (Ctrl-H, Ctrl-I and Ctrl-M are Backspace, Tab and Enter)
    {"\x01", 0x1E01, "Ctrl-A"},
    {"\x02", 0x3002, "Ctrl-B"},
    {"\x03", 0x2E03, "Ctrl-C"},
    {"\x04", 0x2004, "Ctrl-D"},
    {"\x05", 0x1205, "Ctrl-E"},
    {"\x06", 0x2106, "Ctrl-F"},
    {"\x07", 0x2207, "Ctrl-G"},
    {"\x0a", 0x240A, "Ctrl-J"},
    {"\x0b", 0x250B, "Ctrl-K"},
    {"\x0c", 0x260C, "Ctrl-L"},
    {"\x0e", 0x310E, "Ctrl-N"},
    {"\x0f", 0x180F, "Ctrl-O"},
    {"\x10", 0x1910, "Ctrl-P"},
    {"\x11", 0x1011, "Ctrl-Q"},
    {"\x12", 0x1312, "Ctrl-R"},
    {"\x13", 0x1F13, "Ctrl-S"},
    {"\x14", 0x1414, "Ctrl-T"},
    {"\x15", 0x1615, "Ctrl-U"},
    {"\x16", 0x2F16, "Ctrl-V"},
    {"\x17", 0x1117, "Ctrl-W"},
    {"\x18", 0x2D18, "Ctrl-X"},
    {"\x19", 0x1519, "Ctrl-Y"},
    {"\x1a", 0x2C1A, "Ctrl-Z"},

    // Alt-Q W E R T Y U I O P: 0, 10h .. 19h (Esc before the letter; with Shift the same)
    {"\x1bq", ext(0x10), "Alt-Q"}, {"\x1bQ", ext(0x10), "Alt-Q"},
    {"\x1bw", ext(0x11), "Alt-W"}, {"\x1bW", ext(0x11), "Alt-W"},
    {"\x1b" "e", ext(0x12), "Alt-E"}, {"\x1b" "E", ext(0x12), "Alt-E"},
    {"\x1br", ext(0x13), "Alt-R"}, {"\x1bR", ext(0x13), "Alt-R"},
    {"\x1bt", ext(0x14), "Alt-T"}, {"\x1bT", ext(0x14), "Alt-T"},
    {"\x1by", ext(0x15), "Alt-Y"}, {"\x1bY", ext(0x15), "Alt-Y"},
    {"\x1bu", ext(0x16), "Alt-U"}, {"\x1bU", ext(0x16), "Alt-U"},
    {"\x1bi", ext(0x17), "Alt-I"}, {"\x1bI", ext(0x17), "Alt-I"},
    {"\x1bo", ext(0x18), "Alt-O"}, {"\x1bO", ext(0x18), "Alt-O"},
    {"\x1bp", ext(0x19), "Alt-P"}, {"\x1bP", ext(0x19), "Alt-P"},
    // Alt-A S D F G H J K L: 0, 1Eh .. 26h
    {"\x1b" "a", ext(0x1E), "Alt-A"}, {"\x1b" "A", ext(0x1E), "Alt-A"},
    {"\x1bs", ext(0x1F), "Alt-S"}, {"\x1bS", ext(0x1F), "Alt-S"},
    {"\x1b" "d", ext(0x20), "Alt-D"}, {"\x1b" "D", ext(0x20), "Alt-D"},
    {"\x1b" "f", ext(0x21), "Alt-F"}, {"\x1b" "F", ext(0x21), "Alt-F"},
    {"\x1bg", ext(0x22), "Alt-G"}, {"\x1bG", ext(0x22), "Alt-G"},
    {"\x1bh", ext(0x23), "Alt-H"}, {"\x1bH", ext(0x23), "Alt-H"},
    {"\x1bj", ext(0x24), "Alt-J"}, {"\x1bJ", ext(0x24), "Alt-J"},
    {"\x1bk", ext(0x25), "Alt-K"}, {"\x1bK", ext(0x25), "Alt-K"},
    {"\x1bl", ext(0x26), "Alt-L"}, {"\x1bL", ext(0x26), "Alt-L"},
    // Alt-Z X C V B N M: 0, 2Ch .. 32h
    {"\x1bz", ext(0x2C), "Alt-Z"}, {"\x1bZ", ext(0x2C), "Alt-Z"},
    {"\x1bx", ext(0x2D), "Alt-X"}, {"\x1bX", ext(0x2D), "Alt-X"},
    {"\x1b" "c", ext(0x2E), "Alt-C"}, {"\x1b" "C", ext(0x2E), "Alt-C"},
    {"\x1bv", ext(0x2F), "Alt-V"}, {"\x1bV", ext(0x2F), "Alt-V"},
    {"\x1b" "b", ext(0x30), "Alt-B"}, {"\x1b" "B", ext(0x30), "Alt-B"},
    {"\x1bn", ext(0x31), "Alt-N"}, {"\x1bN", ext(0x31), "Alt-N"},
    {"\x1bm", ext(0x32), "Alt-M"}, {"\x1bM", ext(0x32), "Alt-M"},
    // Alt-1 .. Alt-9, Alt-0, Alt--, Alt-=: 0, 78h .. 80h, 81h, 82h, 83h
    {"\x1b" "1", ext(0x78), "Alt-1"},
    {"\x1b" "2", ext(0x79), "Alt-2"},
    {"\x1b" "3", ext(0x7A), "Alt-3"},
    {"\x1b" "4", ext(0x7B), "Alt-4"},
    {"\x1b" "5", ext(0x7C), "Alt-5"},
    {"\x1b" "6", ext(0x7D), "Alt-6"},
    {"\x1b" "7", ext(0x7E), "Alt-7"},
    {"\x1b" "8", ext(0x7F), "Alt-8"},
    {"\x1b" "9", ext(0x80), "Alt-9"},
    {"\x1b" "0", ext(0x81), "Alt-0"},
    {"\x1b-", ext(0x82), "Alt--"},
    {"\x1b=", ext(0x83), "Alt-="},

    // F1 .. F10: 0, 3Bh .. 44h (xterm and tmux; VT220 and rxvt; Linux console)
    {"\x1bOP", ext(0x3B), "F1"}, {"\x1b[11~", ext(0x3B), "F1"}, {"\x1b[[A", ext(0x3B), "F1"},
    {"\x1bOQ", ext(0x3C), "F2"}, {"\x1b[12~", ext(0x3C), "F2"}, {"\x1b[[B", ext(0x3C), "F2"},
    {"\x1bOR", ext(0x3D), "F3"}, {"\x1b[13~", ext(0x3D), "F3"}, {"\x1b[[C", ext(0x3D), "F3"},
    {"\x1bOS", ext(0x3E), "F4"}, {"\x1b[14~", ext(0x3E), "F4"}, {"\x1b[[D", ext(0x3E), "F4"},
    {"\x1b[15~", ext(0x3F), "F5"}, {"\x1b[[E", ext(0x3F), "F5"},
    {"\x1b[17~", ext(0x40), "F6"},
    {"\x1b[18~", ext(0x41), "F7"},
    {"\x1b[19~", ext(0x42), "F8"},
    {"\x1b[20~", ext(0x43), "F9"},
    {"\x1b[21~", ext(0x44), "F10"},
    // xterm's F11 and F12 (85h, 86h); on the console and rxvt these are Shift-F1, Shift-F2
    {"\x1b[23~", ext(0x85), "F11", Only::xterm},
    {"\x1b[24~", ext(0x86), "F12", Only::xterm},

    // Shift-F1 .. Shift-F10: 0, 54h .. 5Dh (xterm; older xterm; console and rxvt)
    {"\x1b[1;2P", ext(0x54), "Shift-F1"}, {"\x1bO2P", ext(0x54), "Shift-F1"}, {"\x1b[23~", ext(0x54), "Shift-F1", Only::console},
    {"\x1b[1;2Q", ext(0x55), "Shift-F2"}, {"\x1bO2Q", ext(0x55), "Shift-F2"}, {"\x1b[24~", ext(0x55), "Shift-F2", Only::console},
    {"\x1b[1;2R", ext(0x56), "Shift-F3"}, {"\x1bO2R", ext(0x56), "Shift-F3"}, {"\x1b[25~", ext(0x56), "Shift-F3"},
    {"\x1b[1;2S", ext(0x57), "Shift-F4"}, {"\x1bO2S", ext(0x57), "Shift-F4"}, {"\x1b[26~", ext(0x57), "Shift-F4"},
    {"\x1b[15;2~", ext(0x58), "Shift-F5"}, {"\x1b[28~", ext(0x58), "Shift-F5"},
    {"\x1b[17;2~", ext(0x59), "Shift-F6"}, {"\x1b[29~", ext(0x59), "Shift-F6"},
    {"\x1b[18;2~", ext(0x5A), "Shift-F7"}, {"\x1b[31~", ext(0x5A), "Shift-F7"},
    {"\x1b[19;2~", ext(0x5B), "Shift-F8"}, {"\x1b[32~", ext(0x5B), "Shift-F8"},
    {"\x1b[20;2~", ext(0x5C), "Shift-F9"}, {"\x1b[33~", ext(0x5C), "Shift-F9"},
    {"\x1b[21;2~", ext(0x5D), "Shift-F10"}, {"\x1b[34~", ext(0x5D), "Shift-F10"},

    // Ctrl-F1 .. Ctrl-F10: 0, 5Eh .. 67h (xterm; older xterm; rxvt)
    {"\x1b[1;5P", ext(0x5E), "Ctrl-F1"}, {"\x1bO5P", ext(0x5E), "Ctrl-F1"}, {"\x1b[11^", ext(0x5E), "Ctrl-F1"},
    {"\x1b[1;5Q", ext(0x5F), "Ctrl-F2"}, {"\x1bO5Q", ext(0x5F), "Ctrl-F2"}, {"\x1b[12^", ext(0x5F), "Ctrl-F2"},
    {"\x1b[1;5R", ext(0x60), "Ctrl-F3"}, {"\x1bO5R", ext(0x60), "Ctrl-F3"}, {"\x1b[13^", ext(0x60), "Ctrl-F3"},
    {"\x1b[1;5S", ext(0x61), "Ctrl-F4"}, {"\x1bO5S", ext(0x61), "Ctrl-F4"}, {"\x1b[14^", ext(0x61), "Ctrl-F4"},
    {"\x1b[15;5~", ext(0x62), "Ctrl-F5"}, {"\x1b[15^", ext(0x62), "Ctrl-F5"},
    {"\x1b[17;5~", ext(0x63), "Ctrl-F6"}, {"\x1b[17^", ext(0x63), "Ctrl-F6"},
    {"\x1b[18;5~", ext(0x64), "Ctrl-F7"}, {"\x1b[18^", ext(0x64), "Ctrl-F7"},
    {"\x1b[19;5~", ext(0x65), "Ctrl-F8"}, {"\x1b[19^", ext(0x65), "Ctrl-F8"},
    {"\x1b[20;5~", ext(0x66), "Ctrl-F9"}, {"\x1b[20^", ext(0x66), "Ctrl-F9"},
    {"\x1b[21;5~", ext(0x67), "Ctrl-F10"}, {"\x1b[21^", ext(0x67), "Ctrl-F10"},

    // Alt-F1 .. Alt-F10: 0, 68h .. 71h (xterm; older xterm)
    {"\x1b[1;3P", ext(0x68), "Alt-F1"}, {"\x1bO3P", ext(0x68), "Alt-F1"},
    {"\x1b[1;3Q", ext(0x69), "Alt-F2"}, {"\x1bO3Q", ext(0x69), "Alt-F2"},
    {"\x1b[1;3R", ext(0x6A), "Alt-F3"}, {"\x1bO3R", ext(0x6A), "Alt-F3"},
    {"\x1b[1;3S", ext(0x6B), "Alt-F4"}, {"\x1bO3S", ext(0x6B), "Alt-F4"},
    {"\x1b[15;3~", ext(0x6C), "Alt-F5"},
    {"\x1b[17;3~", ext(0x6D), "Alt-F6"},
    {"\x1b[18;3~", ext(0x6E), "Alt-F7"},
    {"\x1b[19;3~", ext(0x6F), "Alt-F8"},
    {"\x1b[20;3~", ext(0x70), "Alt-F9"},
    {"\x1b[21;3~", ext(0x71), "Alt-F10"},
    // ... and Esc before the plain key, as terminals that send Alt as Esc give them
    {"\x1b\x1bOP", ext(0x68), "Alt-F1"}, {"\x1b\x1b[11~", ext(0x68), "Alt-F1"},
    {"\x1b\x1bOQ", ext(0x69), "Alt-F2"}, {"\x1b\x1b[12~", ext(0x69), "Alt-F2"},
    {"\x1b\x1bOR", ext(0x6A), "Alt-F3"}, {"\x1b\x1b[13~", ext(0x6A), "Alt-F3"},
    {"\x1b\x1bOS", ext(0x6B), "Alt-F4"}, {"\x1b\x1b[14~", ext(0x6B), "Alt-F4"},
    {"\x1b\x1b[15~", ext(0x6C), "Alt-F5"},
    {"\x1b\x1b[17~", ext(0x6D), "Alt-F6"},
    {"\x1b\x1b[18~", ext(0x6E), "Alt-F7"},
    {"\x1b\x1b[19~", ext(0x6F), "Alt-F8"},
    {"\x1b\x1b[20~", ext(0x70), "Alt-F9"},
    {"\x1b\x1b[21~", ext(0x71), "Alt-F10"},

    // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del:
    // 0, 47h, 48h, 49h, 4Bh, 4Dh, 4Fh, 50h, 51h, 52h, 53h (CSI; SS3; console, tmux, rxvt)
    {"\x1b[H", ext(0x47), "Home"}, {"\x1bOH", ext(0x47), "Home"}, {"\x1b[1~", ext(0x47), "Home"}, {"\x1b[7~", ext(0x47), "Home"},
    {"\x1b[A", ext(0x48), "Up"}, {"\x1bOA", ext(0x48), "Up"},
    {"\x1b[5~", ext(0x49), "PgUp"},
    {"\x1b[D", ext(0x4B), "Left"}, {"\x1bOD", ext(0x4B), "Left"},
    {"\x1b[C", ext(0x4D), "Right"}, {"\x1bOC", ext(0x4D), "Right"},
    {"\x1b[F", ext(0x4F), "End"}, {"\x1bOF", ext(0x4F), "End"}, {"\x1b[4~", ext(0x4F), "End"}, {"\x1b[8~", ext(0x4F), "End"},
    {"\x1b[B", ext(0x50), "Down"}, {"\x1bOB", ext(0x50), "Down"},
    {"\x1b[6~", ext(0x51), "PgDn"},
    {"\x1b[2~", ext(0x52), "Ins"},
    {"\x1b[3~", ext(0x53), "Del"},

    // Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home, Ctrl-PgUp:
    // 0, 73h, 74h, 75h, 76h, 77h, 84h (xterm; older xterm or tmux; rxvt)
    {"\x1b[1;5D", ext(0x73), "Ctrl-Left"}, {"\x1bO5D", ext(0x73), "Ctrl-Left"}, {"\x1bOd", ext(0x73), "Ctrl-Left"},
    {"\x1b[1;5C", ext(0x74), "Ctrl-Right"}, {"\x1bO5C", ext(0x74), "Ctrl-Right"}, {"\x1bOc", ext(0x74), "Ctrl-Right"},
    {"\x1b[1;5F", ext(0x75), "Ctrl-End"}, {"\x1b[4;5~", ext(0x75), "Ctrl-End"}, {"\x1b[8^", ext(0x75), "Ctrl-End"},
    {"\x1b[6;5~", ext(0x76), "Ctrl-PgDn"}, {"\x1b[6^", ext(0x76), "Ctrl-PgDn"},
    {"\x1b[1;5H", ext(0x77), "Ctrl-Home"}, {"\x1b[1;5~", ext(0x77), "Ctrl-Home"}, {"\x1b[7^", ext(0x77), "Ctrl-Home"},
    {"\x1b[5;5~", ext(0x84), "Ctrl-PgUp"}, {"\x1b[5^", ext(0x84), "Ctrl-PgUp"},

    // Shift-Left, Shift-Right, Shift-Up, Shift-Down: "4", "6", "8", "2" (xterm; older xterm; rxvt)
    {"\x1b[1;2D", 0x4B34, "Shift-Left"}, {"\x1bO2D", 0x4B34, "Shift-Left"}, {"\x1b[d", 0x4B34, "Shift-Left"},
    {"\x1b[1;2C", 0x4D36, "Shift-Right"}, {"\x1bO2C", 0x4D36, "Shift-Right"}, {"\x1b[c", 0x4D36, "Shift-Right"},
    {"\x1b[1;2A", 0x4838, "Shift-Up"}, {"\x1bO2A", 0x4838, "Shift-Up"}, {"\x1b[a", 0x4838, "Shift-Up"},
    {"\x1b[1;2B", 0x5032, "Shift-Down"}, {"\x1bO2B", 0x5032, "Shift-Down"}, {"\x1b[b", 0x5032, "Shift-Down"},
};

bool appliesTo(const KeySequence& row, KeyDialect dialect) {
  switch (row.only) {
    case Only::any: return true;
    case Only::xterm: return dialect == KeyDialect::xterm;
    case Only::console: return dialect == KeyDialect::console;
  }
  return false;
}

// The rows of one dialect as a trie: a walk along the bytes finds the longest row they
// begin with, and whether a longer row could still follow, in as many steps as the
// sequence has bytes, however many rows there are.
class SequenceTrie {
 public:
  struct Match {
    const KeySequence* row = nullptr;  // the longest row the bytes begin with
    bool couldGrow = false;            // the bytes are the start of a longer row
  };

  explicit SequenceTrie(KeyDialect dialect) : nodes_(1) {
    for (const KeySequence& row : table) {
      if (!appliesTo(row, dialect)) continue;
      std::size_t node = 0;
      for (char c : row.bytes) node = childOrNew(node, static_cast<uint8_t>(c));
      if (!nodes_[node].row) nodes_[node].row = &row;  // the first row of the same bytes holds
    }
  }

  Match longest(std::string_view bytes) const {
    Match match;
    std::size_t node = 0;
    for (char c : bytes) {
      const auto next = child(node, static_cast<uint8_t>(c));
      if (!next) return match;
      node = *next;
      if (nodes_[node].row) match.row = nodes_[node].row;
    }
    match.couldGrow = !nodes_[node].children.empty();
    return match;
  }

 private:
  struct Node {
    const KeySequence* row = nullptr;
    std::vector<std::pair<uint8_t, std::size_t>> children;  // sorted by byte
  };

  std::optional<std::size_t> child(std::size_t node, uint8_t byte) const {
    const auto& children = nodes_[node].children;
    auto at = std::lower_bound(children.begin(), children.end(), byte,
                               [](const auto& entry, uint8_t b) { return entry.first < b; });
    if (at == children.end() || at->first != byte) return std::nullopt;
    return at->second;
  }
  std::size_t childOrNew(std::size_t node, uint8_t byte) {
    if (auto existing = child(node, byte)) return *existing;
    const std::size_t made = nodes_.size();
    nodes_.emplace_back();
    auto& children = nodes_[node].children;
    auto at = std::lower_bound(children.begin(), children.end(), byte,
                               [](const auto& entry, uint8_t b) { return entry.first < b; });
    children.insert(at, {byte, made});
    return made;
  }

  std::vector<Node> nodes_;
};

const SequenceTrie& trieFor(KeyDialect dialect) {
  static const SequenceTrie xterm(KeyDialect::xterm);
  static const SequenceTrie console(KeyDialect::console);
  return dialect == KeyDialect::console ? console : xterm;
}

// The length of a complete CSI or SS3 sequence at the start of bytes (which begin with
// Esc and '[' or 'O'), or 0 while it is incomplete.
std::size_t controlSequenceLength(std::string_view bytes) {
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;  // parameters
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;  // intermediates
  if (i >= bytes.size()) return 0;
  return i + 1;  // the final byte (anything else ends it as well)
}

// The length of the UTF-8 sequence that begins with lead, or 0 for a byte that cannot.
std::size_t utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::span<const KeySequence> keySequences() { return table; }

KeyDialect keyDialectFor(const char* term) {
  if (!term) return KeyDialect::xterm;
  std::string_view name(term);
  if (name.starts_with("linux") || name.starts_with("rxvt")) return KeyDialect::console;
  return KeyDialect::xterm;
}

void KeyDecoder::consume(std::size_t n) {
  head_ += n;
  if (head_ >= pending_.size()) {
    clear();
  } else if (head_ >= 4096 && head_ * 2 >= pending_.size()) {
    pending_.erase(0, head_);
    head_ = 0;
  }
}

std::optional<KeyWord> KeyDecoder::next(bool inputPaused) {
  while (hasPending()) {
    const std::string_view bytes = std::string_view(pending_).substr(head_);
    const auto first = static_cast<uint8_t>(bytes[0]);

    // Printable ASCII needs no table.
    if (first >= 0x20 && first < 0x7F) {
      consume(1);
      return first;
    }

    // Other UTF-8 input: the CP437 character with that glyph, if there is one.
    if (first >= 0x80) {
      std::size_t length = utf8Length(first);
      if (length == 0) {
        consume(1);
        continue;
      }
      if (bytes.size() < length) {
        if (!inputPaused) return std::nullopt;
        consume(1);
        continue;
      }
      char32_t c = first & (0xFF >> (length + 1));
      bool valid = true;
      for (std::size_t i = 1; i < length; ++i) {
        auto b = static_cast<uint8_t>(bytes[i]);
        if ((b & 0xC0) != 0x80) valid = false;
        c = (c << 6) | (b & 0x3F);
      }
      if (!valid) {
        consume(1);
        continue;
      }
      consume(length);
      if (auto code = unicodeToCp437(c)) return *code;
      continue;
    }

    // Control bytes and escape sequences: the longest row that matches.
    const SequenceTrie::Match match = trieFor(dialect_).longest(bytes);
    const KeySequence* best = match.row;
    if (match.couldGrow && !inputPaused) return std::nullopt;
    // A sequence of a key we do not know (longer than any row that matches, so Esc O u
    // is not Alt-O and "u") is dropped whole, so that it types no text.
    std::size_t unknownLength = 0;
    if (first == 0x1B && bytes.size() >= 2 && (bytes[1] == '[' || bytes[1] == 'O'))
      unknownLength = controlSequenceLength(bytes);
    const std::size_t bestLength = best ? best->bytes.size() : 0;
    if (unknownLength > bestLength) {
      consume(unknownLength);
      continue;
    }
    if (best && (first != 0x1B || bestLength > 1)) {
      consume(bestLength);
      return best->key;
    }
    if (first == 0x1B && bytes.size() >= 2 && (bytes[1] == '[' || bytes[1] == 'O') && !inputPaused)
      return std::nullopt;
    consume(1);
    if (best) return best->key;  // a lone Esc
    // Ctrl-@ and Ctrl-\ ] ^ _ have no row: their characters as they are.
    if (first != 0) return first;
  }
  return std::nullopt;
}

}  // namespace dorv
