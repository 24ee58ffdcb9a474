#include "platform/host/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/scan_codes.h"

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
    {"\x1b[Z", ext(scan::shiftTab), "Shift-Tab"},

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
    {"\x1bq", ext(scan::altQ), "Alt-Q"}, {"\x1bQ", ext(scan::altQ), "Alt-Q"},
    {"\x1bw", ext(scan::altW), "Alt-W"}, {"\x1bW", ext(scan::altW), "Alt-W"},
    {"\x1b" "e", ext(scan::altE), "Alt-E"}, {"\x1b" "E", ext(scan::altE), "Alt-E"},
    {"\x1br", ext(scan::altR), "Alt-R"}, {"\x1bR", ext(scan::altR), "Alt-R"},
    {"\x1bt", ext(scan::altT), "Alt-T"}, {"\x1bT", ext(scan::altT), "Alt-T"},
    {"\x1by", ext(scan::altY), "Alt-Y"}, {"\x1bY", ext(scan::altY), "Alt-Y"},
    {"\x1bu", ext(scan::altU), "Alt-U"}, {"\x1bU", ext(scan::altU), "Alt-U"},
    {"\x1bi", ext(scan::altI), "Alt-I"}, {"\x1bI", ext(scan::altI), "Alt-I"},
    {"\x1bo", ext(scan::altO), "Alt-O"}, {"\x1bO", ext(scan::altO), "Alt-O"},
    {"\x1bp", ext(scan::altP), "Alt-P"}, {"\x1bP", ext(scan::altP), "Alt-P"},
    // Alt-A S D F G H J K L: 0, 1Eh .. 26h
    {"\x1b" "a", ext(scan::altA), "Alt-A"}, {"\x1b" "A", ext(scan::altA), "Alt-A"},
    {"\x1bs", ext(scan::altS), "Alt-S"}, {"\x1bS", ext(scan::altS), "Alt-S"},
    {"\x1b" "d", ext(scan::altD), "Alt-D"}, {"\x1b" "D", ext(scan::altD), "Alt-D"},
    {"\x1b" "f", ext(scan::altF), "Alt-F"}, {"\x1b" "F", ext(scan::altF), "Alt-F"},
    {"\x1bg", ext(scan::altG), "Alt-G"}, {"\x1bG", ext(scan::altG), "Alt-G"},
    {"\x1bh", ext(scan::altH), "Alt-H"}, {"\x1bH", ext(scan::altH), "Alt-H"},
    {"\x1bj", ext(scan::altJ), "Alt-J"}, {"\x1bJ", ext(scan::altJ), "Alt-J"},
    {"\x1bk", ext(scan::altK), "Alt-K"}, {"\x1bK", ext(scan::altK), "Alt-K"},
    {"\x1bl", ext(scan::altL), "Alt-L"}, {"\x1bL", ext(scan::altL), "Alt-L"},
    // Alt-Z X C V B N M: 0, 2Ch .. 32h
    {"\x1bz", ext(scan::altZ), "Alt-Z"}, {"\x1bZ", ext(scan::altZ), "Alt-Z"},
    {"\x1bx", ext(scan::altX), "Alt-X"}, {"\x1bX", ext(scan::altX), "Alt-X"},
    {"\x1b" "c", ext(scan::altC), "Alt-C"}, {"\x1b" "C", ext(scan::altC), "Alt-C"},
    {"\x1bv", ext(scan::altV), "Alt-V"}, {"\x1bV", ext(scan::altV), "Alt-V"},
    {"\x1b" "b", ext(scan::altB), "Alt-B"}, {"\x1b" "B", ext(scan::altB), "Alt-B"},
    {"\x1bn", ext(scan::altN), "Alt-N"}, {"\x1bN", ext(scan::altN), "Alt-N"},
    {"\x1bm", ext(scan::altM), "Alt-M"}, {"\x1bM", ext(scan::altM), "Alt-M"},
    // Alt-1 .. Alt-9, Alt-0, Alt--, Alt-=: 0, 78h .. 80h, 81h, 82h, 83h
    {"\x1b" "1", ext(scan::alt1), "Alt-1"},
    {"\x1b" "2", ext(scan::alt2), "Alt-2"},
    {"\x1b" "3", ext(scan::alt3), "Alt-3"},
    {"\x1b" "4", ext(scan::alt4), "Alt-4"},
    {"\x1b" "5", ext(scan::alt5), "Alt-5"},
    {"\x1b" "6", ext(scan::alt6), "Alt-6"},
    {"\x1b" "7", ext(scan::alt7), "Alt-7"},
    {"\x1b" "8", ext(scan::alt8), "Alt-8"},
    {"\x1b" "9", ext(scan::alt9), "Alt-9"},
    {"\x1b" "0", ext(scan::alt0), "Alt-0"},
    {"\x1b-", ext(scan::altMinus), "Alt--"},
    {"\x1b=", ext(scan::altEquals), "Alt-="},

    // F1 .. F10: 0, 3Bh .. 44h (xterm and tmux; VT220 and rxvt; Linux console)
    {"\x1bOP", ext(scan::f1), "F1"}, {"\x1b[11~", ext(scan::f1), "F1"}, {"\x1b[[A", ext(scan::f1), "F1"},
    {"\x1bOQ", ext(scan::f2), "F2"}, {"\x1b[12~", ext(scan::f2), "F2"}, {"\x1b[[B", ext(scan::f2), "F2"},
    {"\x1bOR", ext(scan::f3), "F3"}, {"\x1b[13~", ext(scan::f3), "F3"}, {"\x1b[[C", ext(scan::f3), "F3"},
    {"\x1bOS", ext(scan::f4), "F4"}, {"\x1b[14~", ext(scan::f4), "F4"}, {"\x1b[[D", ext(scan::f4), "F4"},
    {"\x1b[15~", ext(scan::f5), "F5"}, {"\x1b[[E", ext(scan::f5), "F5"},
    {"\x1b[17~", ext(scan::f6), "F6"},
    {"\x1b[18~", ext(scan::f7), "F7"},
    {"\x1b[19~", ext(scan::f8), "F8"},
    {"\x1b[20~", ext(scan::f9), "F9"},
    {"\x1b[21~", ext(scan::f10), "F10"},
    // xterm's F11 and F12 (85h, 86h); on the console and rxvt these are Shift-F1, Shift-F2
    {"\x1b[23~", ext(scan::f11), "F11", Only::xterm},
    {"\x1b[24~", ext(scan::f12), "F12", Only::xterm},

    // Shift-F1 .. Shift-F10: 0, 54h .. 5Dh (xterm; older xterm; console and rxvt)
    {"\x1b[1;2P", ext(scan::shiftF1), "Shift-F1"}, {"\x1bO2P", ext(scan::shiftF1), "Shift-F1"}, {"\x1b[23~", ext(scan::shiftF1), "Shift-F1", Only::console},
    {"\x1b[1;2Q", ext(scan::shiftF2), "Shift-F2"}, {"\x1bO2Q", ext(scan::shiftF2), "Shift-F2"}, {"\x1b[24~", ext(scan::shiftF2), "Shift-F2", Only::console},
    {"\x1b[1;2R", ext(scan::shiftF3), "Shift-F3"}, {"\x1bO2R", ext(scan::shiftF3), "Shift-F3"}, {"\x1b[25~", ext(scan::shiftF3), "Shift-F3"},
    {"\x1b[1;2S", ext(scan::shiftF4), "Shift-F4"}, {"\x1bO2S", ext(scan::shiftF4), "Shift-F4"}, {"\x1b[26~", ext(scan::shiftF4), "Shift-F4"},
    {"\x1b[15;2~", ext(scan::shiftF5), "Shift-F5"}, {"\x1b[28~", ext(scan::shiftF5), "Shift-F5"},
    {"\x1b[17;2~", ext(scan::shiftF6), "Shift-F6"}, {"\x1b[29~", ext(scan::shiftF6), "Shift-F6"},
    {"\x1b[18;2~", ext(scan::shiftF7), "Shift-F7"}, {"\x1b[31~", ext(scan::shiftF7), "Shift-F7"},
    {"\x1b[19;2~", ext(scan::shiftF8), "Shift-F8"}, {"\x1b[32~", ext(scan::shiftF8), "Shift-F8"},
    {"\x1b[20;2~", ext(scan::shiftF9), "Shift-F9"}, {"\x1b[33~", ext(scan::shiftF9), "Shift-F9"},
    {"\x1b[21;2~", ext(scan::shiftF10), "Shift-F10"}, {"\x1b[34~", ext(scan::shiftF10), "Shift-F10"},

    // Ctrl-F1 .. Ctrl-F10: 0, 5Eh .. 67h (xterm; older xterm; rxvt)
    {"\x1b[1;5P", ext(scan::ctrlF1), "Ctrl-F1"}, {"\x1bO5P", ext(scan::ctrlF1), "Ctrl-F1"}, {"\x1b[11^", ext(scan::ctrlF1), "Ctrl-F1"},
    {"\x1b[1;5Q", ext(scan::ctrlF2), "Ctrl-F2"}, {"\x1bO5Q", ext(scan::ctrlF2), "Ctrl-F2"}, {"\x1b[12^", ext(scan::ctrlF2), "Ctrl-F2"},
    {"\x1b[1;5R", ext(scan::ctrlF3), "Ctrl-F3"}, {"\x1bO5R", ext(scan::ctrlF3), "Ctrl-F3"}, {"\x1b[13^", ext(scan::ctrlF3), "Ctrl-F3"},
    {"\x1b[1;5S", ext(scan::ctrlF4), "Ctrl-F4"}, {"\x1bO5S", ext(scan::ctrlF4), "Ctrl-F4"}, {"\x1b[14^", ext(scan::ctrlF4), "Ctrl-F4"},
    {"\x1b[15;5~", ext(scan::ctrlF5), "Ctrl-F5"}, {"\x1b[15^", ext(scan::ctrlF5), "Ctrl-F5"},
    {"\x1b[17;5~", ext(scan::ctrlF6), "Ctrl-F6"}, {"\x1b[17^", ext(scan::ctrlF6), "Ctrl-F6"},
    {"\x1b[18;5~", ext(scan::ctrlF7), "Ctrl-F7"}, {"\x1b[18^", ext(scan::ctrlF7), "Ctrl-F7"},
    {"\x1b[19;5~", ext(scan::ctrlF8), "Ctrl-F8"}, {"\x1b[19^", ext(scan::ctrlF8), "Ctrl-F8"},
    {"\x1b[20;5~", ext(scan::ctrlF9), "Ctrl-F9"}, {"\x1b[20^", ext(scan::ctrlF9), "Ctrl-F9"},
    {"\x1b[21;5~", ext(scan::ctrlF10), "Ctrl-F10"}, {"\x1b[21^", ext(scan::ctrlF10), "Ctrl-F10"},

    // Alt-F1 .. Alt-F10: 0, 68h .. 71h (xterm; older xterm)
    {"\x1b[1;3P", ext(scan::altF1), "Alt-F1"}, {"\x1bO3P", ext(scan::altF1), "Alt-F1"},
    {"\x1b[1;3Q", ext(scan::altF2), "Alt-F2"}, {"\x1bO3Q", ext(scan::altF2), "Alt-F2"},
    {"\x1b[1;3R", ext(scan::altF3), "Alt-F3"}, {"\x1bO3R", ext(scan::altF3), "Alt-F3"},
    {"\x1b[1;3S", ext(scan::altF4), "Alt-F4"}, {"\x1bO3S", ext(scan::altF4), "Alt-F4"},
    {"\x1b[15;3~", ext(scan::altF5), "Alt-F5"},
    {"\x1b[17;3~", ext(scan::altF6), "Alt-F6"},
    {"\x1b[18;3~", ext(scan::altF7), "Alt-F7"},
    {"\x1b[19;3~", ext(scan::altF8), "Alt-F8"},
    {"\x1b[20;3~", ext(scan::altF9), "Alt-F9"},
    {"\x1b[21;3~", ext(scan::altF10), "Alt-F10"},
    // ... and Esc before the plain key, as terminals that send Alt as Esc give them
    {"\x1b\x1bOP", ext(scan::altF1), "Alt-F1"}, {"\x1b\x1b[11~", ext(scan::altF1), "Alt-F1"},
    {"\x1b\x1bOQ", ext(scan::altF2), "Alt-F2"}, {"\x1b\x1b[12~", ext(scan::altF2), "Alt-F2"},
    {"\x1b\x1bOR", ext(scan::altF3), "Alt-F3"}, {"\x1b\x1b[13~", ext(scan::altF3), "Alt-F3"},
    {"\x1b\x1bOS", ext(scan::altF4), "Alt-F4"}, {"\x1b\x1b[14~", ext(scan::altF4), "Alt-F4"},
    {"\x1b\x1b[15~", ext(scan::altF5), "Alt-F5"},
    {"\x1b\x1b[17~", ext(scan::altF6), "Alt-F6"},
    {"\x1b\x1b[18~", ext(scan::altF7), "Alt-F7"},
    {"\x1b\x1b[19~", ext(scan::altF8), "Alt-F8"},
    {"\x1b\x1b[20~", ext(scan::altF9), "Alt-F9"},
    {"\x1b\x1b[21~", ext(scan::altF10), "Alt-F10"},

    // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del:
    // 0, 47h, 48h, 49h, 4Bh, 4Dh, 4Fh, 50h, 51h, 52h, 53h (CSI; SS3; console, tmux, rxvt)
    {"\x1b[H", ext(scan::home), "Home"}, {"\x1bOH", ext(scan::home), "Home"}, {"\x1b[1~", ext(scan::home), "Home"}, {"\x1b[7~", ext(scan::home), "Home"},
    {"\x1b[A", ext(scan::up), "Up"}, {"\x1bOA", ext(scan::up), "Up"},
    {"\x1b[5~", ext(scan::pgUp), "PgUp"},
    {"\x1b[D", ext(scan::left), "Left"}, {"\x1bOD", ext(scan::left), "Left"},
    {"\x1b[C", ext(scan::right), "Right"}, {"\x1bOC", ext(scan::right), "Right"},
    {"\x1b[F", ext(scan::end), "End"}, {"\x1bOF", ext(scan::end), "End"}, {"\x1b[4~", ext(scan::end), "End"}, {"\x1b[8~", ext(scan::end), "End"},
    {"\x1b[B", ext(scan::down), "Down"}, {"\x1bOB", ext(scan::down), "Down"},
    {"\x1b[6~", ext(scan::pgDn), "PgDn"},
    {"\x1b[2~", ext(scan::ins), "Ins"},
    {"\x1b[3~", ext(scan::del), "Del"},

    // Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home, Ctrl-PgUp:
    // 0, 73h, 74h, 75h, 76h, 77h, 84h (xterm; older xterm or tmux; rxvt)
    {"\x1b[1;5D", ext(scan::ctrlLeft), "Ctrl-Left"}, {"\x1bO5D", ext(scan::ctrlLeft), "Ctrl-Left"}, {"\x1bOd", ext(scan::ctrlLeft), "Ctrl-Left"},
    {"\x1b[1;5C", ext(scan::ctrlRight), "Ctrl-Right"}, {"\x1bO5C", ext(scan::ctrlRight), "Ctrl-Right"}, {"\x1bOc", ext(scan::ctrlRight), "Ctrl-Right"},
    {"\x1b[1;5F", ext(scan::ctrlEnd), "Ctrl-End"}, {"\x1b[4;5~", ext(scan::ctrlEnd), "Ctrl-End"}, {"\x1b[8^", ext(scan::ctrlEnd), "Ctrl-End"},
    {"\x1b[6;5~", ext(scan::ctrlPgDn), "Ctrl-PgDn"}, {"\x1b[6^", ext(scan::ctrlPgDn), "Ctrl-PgDn"},
    {"\x1b[1;5H", ext(scan::ctrlHome), "Ctrl-Home"}, {"\x1b[1;5~", ext(scan::ctrlHome), "Ctrl-Home"}, {"\x1b[7^", ext(scan::ctrlHome), "Ctrl-Home"},
    {"\x1b[5;5~", ext(scan::ctrlPgUp), "Ctrl-PgUp"}, {"\x1b[5^", ext(scan::ctrlPgUp), "Ctrl-PgUp"},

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
