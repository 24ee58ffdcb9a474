/*
 * Checks how KeyDecoder turns terminal bytes into key words. feed adds bytes and next takes out
 * one key, or nothing; its argument says whether a pause followed, which settles an unfinished
 * sequence that would otherwise be held for more bytes. Tests of whole inputs go through decode,
 * while those about waiting drive a decoder step by step. The decoder's own table, keySequences(),
 * is also checked for clashes and decoded row by row.
 */
#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace dorv {
namespace {

// Everything the decoder makes of bytes that arrived together and then a pause.
std::vector<KeyWord> decode(std::string_view bytes, KeyDialect dialect = KeyDialect::xterm) {
  KeyDecoder decoder(dialect);
  decoder.feed(bytes);
  std::vector<KeyWord> keys;
  while (auto k = decoder.next(true)) keys.push_back(*k);
  // next(true) has to settle even a half sequence, so nothing may be left when the loop ends:
  // "\x1b[" comes out as Esc and '['.
  EXPECT_FALSE(decoder.hasPending());
  return keys;
}

// An extended key has its scan code in the high byte and zero in the low one: scan(0x48) is
// 0x4800.
constexpr KeyWord scan(uint8_t code) { return static_cast<KeyWord>(code << 8); }
// An ordinary key: only its character is compared.
constexpr KeyWord chr(uint8_t c) { return 0xFF00 | c; }

// One key press and the word expected for it. The high byte of code also tells matches() how to
// compare, so 0xFF cannot be used as a scan code here.
struct KeyCase {
  const char* key;
  // Read up to the terminating zero, so a row cannot hold a NUL byte. Literals such as "\x1b" "e"
  // are split because a hex escape takes in every hex digit that follows it.
  const char* bytes;
  KeyWord code;  // scan(x) for an extended key, chr(c) for a character
};

// The key table of the platform, one row per key, in the forms terminals send.
const KeyCase keyCases[] = {
    {"Enter", "\r", chr(13)},
    {"Esc", "\x1b", chr(27)},
    {"Backspace (DEL)", "\x7f", chr(8)},
    {"Backspace (BS)", "\x08", chr(8)},
    {"Tab", "\t", chr(9)},
    {"Ctrl-A", "\x01", chr(1)},
    {"Ctrl-C", "\x03", chr(3)},
    {"Ctrl-J", "\n", chr(10)},
    {"Ctrl-Q", "\x11", chr(17)},
    {"Ctrl-S", "\x13", chr(19)},
    {"Ctrl-Z", "\x1a", chr(26)},
    {"Alt-Q", "\x1bq", scan(0x10)}, {"Alt-W", "\x1bw", scan(0x11)}, {"Alt-E", "\x1b" "e", scan(0x12)},
    {"Alt-R", "\x1br", scan(0x13)}, {"Alt-T", "\x1bt", scan(0x14)}, {"Alt-Y", "\x1by", scan(0x15)},
    {"Alt-U", "\x1bu", scan(0x16)}, {"Alt-I", "\x1bi", scan(0x17)}, {"Alt-O", "\x1bo", scan(0x18)},
    {"Alt-P", "\x1bp", scan(0x19)},
    {"Alt-A", "\x1b" "a", scan(0x1E)}, {"Alt-S", "\x1bs", scan(0x1F)}, {"Alt-D", "\x1b" "d", scan(0x20)},
    {"Alt-F", "\x1b" "f", scan(0x21)}, {"Alt-G", "\x1bg", scan(0x22)}, {"Alt-H", "\x1bh", scan(0x23)},
    {"Alt-J", "\x1bj", scan(0x24)}, {"Alt-K", "\x1bk", scan(0x25)}, {"Alt-L", "\x1bl", scan(0x26)},
    {"Alt-Z", "\x1bz", scan(0x2C)}, {"Alt-X", "\x1bx", scan(0x2D)}, {"Alt-C", "\x1b" "c", scan(0x2E)},
    {"Alt-V", "\x1bv", scan(0x2F)}, {"Alt-B", "\x1b" "b", scan(0x30)}, {"Alt-N", "\x1bn", scan(0x31)},
    {"Alt-M", "\x1bm", scan(0x32)},
    {"Alt-Shift-X", "\x1bX", scan(0x2D)},
    {"Alt-Shift-O (after the pause)", "\x1bO", scan(0x18)},
    {"Alt-1", "\x1b" "1", scan(0x78)}, {"Alt-5", "\x1b" "5", scan(0x7C)}, {"Alt-9", "\x1b" "9", scan(0x80)},
    {"Alt-0", "\x1b" "0", scan(0x81)}, {"Alt--", "\x1b-", scan(0x82)}, {"Alt-=", "\x1b=", scan(0x83)},
    {"F1", "\x1bOP", scan(0x3B)}, {"F2", "\x1bOQ", scan(0x3C)}, {"F3", "\x1bOR", scan(0x3D)},
    {"F4", "\x1bOS", scan(0x3E)}, {"F5", "\x1b[15~", scan(0x3F)}, {"F6", "\x1b[17~", scan(0x40)},
    {"F7", "\x1b[18~", scan(0x41)}, {"F8", "\x1b[19~", scan(0x42)}, {"F9", "\x1b[20~", scan(0x43)},
    {"F10", "\x1b[21~", scan(0x44)},
    {"F1 (VT220)", "\x1b[11~", scan(0x3B)}, {"F4 (VT220)", "\x1b[14~", scan(0x3E)},
    {"F1 (console)", "\x1b[[A", scan(0x3B)}, {"F5 (console)", "\x1b[[E", scan(0x3F)},
    {"Shift-F1", "\x1b[1;2P", scan(0x54)}, {"Shift-F4", "\x1b[1;2S", scan(0x57)},
    {"Shift-F5", "\x1b[15;2~", scan(0x58)}, {"Shift-F10", "\x1b[21;2~", scan(0x5D)},
    {"Shift-F2 (older xterm)", "\x1bO2Q", scan(0x55)},
    {"Ctrl-F1", "\x1b[1;5P", scan(0x5E)}, {"Ctrl-F4", "\x1b[1;5S", scan(0x61)},
    {"Ctrl-F5", "\x1b[15;5~", scan(0x62)}, {"Ctrl-F10", "\x1b[21;5~", scan(0x67)},
    {"Ctrl-F6 (rxvt)", "\x1b[17^", scan(0x63)},
    {"Alt-F1", "\x1b[1;3P", scan(0x68)}, {"Alt-F4", "\x1b[1;3S", scan(0x6B)},
    {"Alt-F5", "\x1b[15;3~", scan(0x6C)}, {"Alt-F10", "\x1b[21;3~", scan(0x71)},
    {"Alt-F1 (Esc first)", "\x1b\x1bOP", scan(0x68)}, {"Alt-F10 (Esc first)", "\x1b\x1b[21~", scan(0x71)},
    {"Home", "\x1b[H", scan(0x47)}, {"Home (SS3)", "\x1bOH", scan(0x47)}, {"Home (console)", "\x1b[1~", scan(0x47)},
    {"Up", "\x1b[A", scan(0x48)}, {"Up (SS3)", "\x1bOA", scan(0x48)},
    {"PgUp", "\x1b[5~", scan(0x49)},
    {"Left", "\x1b[D", scan(0x4B)}, {"Left (SS3)", "\x1bOD", scan(0x4B)},
    {"Right", "\x1b[C", scan(0x4D)}, {"Right (SS3)", "\x1bOC", scan(0x4D)},
    {"End", "\x1b[F", scan(0x4F)}, {"End (SS3)", "\x1bOF", scan(0x4F)}, {"End (console)", "\x1b[4~", scan(0x4F)},
    {"Down", "\x1b[B", scan(0x50)}, {"Down (SS3)", "\x1bOB", scan(0x50)},
    {"PgDn", "\x1b[6~", scan(0x51)},
    {"Ins", "\x1b[2~", scan(0x52)},
    {"Del", "\x1b[3~", scan(0x53)},
    {"Ctrl-Left", "\x1b[1;5D", scan(0x73)}, {"Ctrl-Right", "\x1b[1;5C", scan(0x74)},
    {"Ctrl-End", "\x1b[1;5F", scan(0x75)}, {"Ctrl-PgDn", "\x1b[6;5~", scan(0x76)},
    {"Ctrl-Home", "\x1b[1;5H", scan(0x77)}, {"Ctrl-PgUp", "\x1b[5;5~", scan(0x84)},
    {"Ctrl-Left (rxvt)", "\x1bOd", scan(0x73)},
    {"Shift-Left", "\x1b[1;2D", chr('4')}, {"Shift-Right", "\x1b[1;2C", chr('6')},
    {"Shift-Up", "\x1b[1;2A", chr('8')}, {"Shift-Down", "\x1b[1;2B", chr('2')},
    {"Shift-Up (rxvt)", "\x1b[a", chr('8')},
    {"a", "a", chr('a')},
    {"é typed in UTF-8", "é", chr(0x82)},
    {"ß typed in UTF-8", "ß", chr(0xE1)},
    {"░ typed in UTF-8", "░", chr(0xB0)},
};

// A high byte of 0xFF marks a character, and then the low bytes alone must agree: chr('4') is
// 0xFF34 and accepts 0x4B34, the word for Shift-Left. The low byte must not be zero, so that an
// extended key never passes for a character. Other words must be equal in full.
bool matches(KeyWord got, KeyWord expected) {
  if ((expected & 0xFF00) == 0xFF00) return (got & 0xFF) == (expected & 0xFF) && (got & 0xFF) != 0;
  return got == expected;
}

TEST(KeyDecoder, EveryKeyOfTheTable) {
  for (const auto& c : keyCases) {
    auto keys = decode(c.bytes);
    // Stops the test before keys[0] when nothing was decoded, and catches a sequence that falls
    // apart into several keys.
    ASSERT_EQ(keys.size(), 1u) << c.key;
    EXPECT_TRUE(matches(keys[0], c.code)) << c.key << ": got " << std::hex << keys[0];
  }
}

// Compares whole words, including the high byte that the chr rows of the table ignore.
TEST(KeyDecoder, BiosWordsOfCommonKeys) {
  EXPECT_EQ(decode("\r"), std::vector<KeyWord>{keys::enter});
  EXPECT_EQ(decode("\x1b"), std::vector<KeyWord>{keys::esc});
  EXPECT_EQ(decode("\x7f"), std::vector<KeyWord>{keys::backspace});
  EXPECT_EQ(decode("\t"), std::vector<KeyWord>{keys::tab});
  // Scan code 0x4B of Left in the high byte, the character '4' (0x34) in the low one.
  EXPECT_EQ(decode("\x1b[1;2D"), std::vector<KeyWord>{0x4B34});
}

// The same bytes mean different keys: "\x1b[23~" is F11 (0x85) in the xterm dialect and Shift-F1
// (0x54) in the console one. The dialect follows from the terminal's name; rxvt goes with the
// console, and a null name gives xterm.
TEST(KeyDecoder, DialectDecidesF11AgainstShiftF1) {
  EXPECT_EQ(decode("\x1b[23~", KeyDialect::xterm), std::vector<KeyWord>{scan(0x85)});
  EXPECT_EQ(decode("\x1b[24~", KeyDialect::xterm), std::vector<KeyWord>{scan(0x86)});
  EXPECT_EQ(decode("\x1b[23~", KeyDialect::console), std::vector<KeyWord>{scan(0x54)});
  EXPECT_EQ(decode("\x1b[34~", KeyDialect::console), std::vector<KeyWord>{scan(0x5D)});
  EXPECT_EQ(keyDialectFor("linux"), KeyDialect::console);
  EXPECT_EQ(keyDialectFor("rxvt-unicode-256color"), KeyDialect::console);
  EXPECT_EQ(keyDialectFor("xterm-256color"), KeyDialect::xterm);
  EXPECT_EQ(keyDialectFor("tmux-256color"), KeyDialect::xterm);
  EXPECT_EQ(keyDialectFor(nullptr), KeyDialect::xterm);
}

TEST(KeyDecoder, NoTwoRowsClaimTheSameBytes) {
  for (KeyDialect dialect : {KeyDialect::xterm, KeyDialect::console}) {
    std::map<std::string_view, std::string_view> seen;
    for (const auto& row : keySequences()) {
      // Rows bound to the other dialect are left out, so two rows may share bytes as long as no
      // single dialect has both.
      if (row.only == KeySequence::Only::xterm && dialect != KeyDialect::xterm) continue;
      if (row.only == KeySequence::Only::console && dialect != KeyDialect::console) continue;
      // emplace keeps the entry already there, so on a clash the iterator still points to the
      // earlier row and the message can name both.
      auto [it, fresh] = seen.emplace(row.bytes, row.name);
      EXPECT_TRUE(fresh) << row.name << " and " << it->second << " share a sequence";
    }
  }
}

TEST(KeyDecoder, EveryRowDecodesToItsKey) {
  for (const auto& row : keySequences()) {
    // Rows for the console alone need its dialect; the shared rows and those for xterm are decoded
    // as xterm.
    KeyDialect dialect = row.only == KeySequence::Only::console ? KeyDialect::console : KeyDialect::xterm;
    auto keys = decode(row.bytes, dialect);
    ASSERT_EQ(keys.size(), 1u) << row.name;
    // The full word is compared here, without the leniency of matches().
    EXPECT_EQ(keys[0], row.key) << row.name;
  }
}

// With next(false) more bytes may still come, so each prefix of "\x1b[1;5D" must be held and give
// no key. The final 'D' completes Ctrl-Left, 0x73, without a pause.
TEST(KeyDecoder, ASequenceMayArriveInPieces) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.next(false)) << "a lone Esc waits for the pause";
  decoder.feed("[");
  EXPECT_FALSE(decoder.next(false));
  decoder.feed("1;5");
  EXPECT_FALSE(decoder.next(false));
  decoder.feed("D");
  EXPECT_EQ(decoder.next(false), scan(0x73));
  EXPECT_FALSE(decoder.hasPending());
}

TEST(KeyDecoder, EscThenPauseIsEscAndWhatFollowsIsItsOwnKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(true), keys::esc);
  // The pause has already turned Esc into a key of its own, so this 'x' must not become Alt-X.
  decoder.feed("x");
  EXPECT_EQ(decoder.next(false), 'x');
}

TEST(KeyDecoder, KeysTogether) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(decode("ab\x1b[A\rc"), (std::vector<KeyWord>{'a', 'b', scan(0x48), keys::enter, 'c'}));
  EXPECT_EQ(decode("\x1b\x1b"), (std::vector<KeyWord>{keys::esc, keys::esc}));
  // An Esc before Up stays a key of its own, whereas the table has Esc before F1 or F10 joined
  // into the Alt key.
  EXPECT_EQ(decode("\x1b\x1b[A"), (std::vector<KeyWord>{keys::esc, scan(0x48)}));
  EXPECT_EQ(decode("\x1b!"), (std::vector<KeyWord>{keys::esc, '!'})) << "no Alt key for '!'";
  EXPECT_EQ(decode("\x1b["), (std::vector<KeyWord>{keys::esc, '['}));
}

TEST(KeyDecoder, UnknownSequencesTypeNothing) {
  // These are the markers of bracketed paste: they vanish whole, and the text between them is
  // typed.
  EXPECT_EQ(decode("\x1b[200~ok\x1b[201~"), (std::vector<KeyWord>{'o', 'k'}));
  // Three well-formed sequences that stand for no key are swallowed up to their final byte, so
  // none of their characters is typed.
  EXPECT_EQ(decode("\x1b[E\x1bOu\x1b[99;9~x"), (std::vector<KeyWord>{'x'}));
  EXPECT_EQ(decode("\x1b[[Z"), (std::vector<KeyWord>{'Z'})) << "console-like prefix, unknown final";
}

TEST(KeyDecoder, Utf8Input) {
  // Characters beyond ASCII come out as their CP437 codes, ü as 0x81 and ß as 0xE1, with a zero
  // high byte.
  EXPECT_EQ(decode("Grüße"), (std::vector<KeyWord>{'G', 'r', 0x81, 0xE1, 'e'}));
  EXPECT_EQ(decode("€x"), (std::vector<KeyWord>{'x'})) << "no CP437 glyph: dropped";
  EXPECT_EQ(decode("\xff\x80y"), (std::vector<KeyWord>{'y'})) << "bytes that are not UTF-8";
  // The lead byte is dropped, but the 'x' that came in place of its second byte is kept.
  EXPECT_EQ(decode("\xc3x"), (std::vector<KeyWord>{'x'})) << "a cut sequence";

  KeyDecoder decoder;
  // The first two of the three UTF-8 bytes of ░; they are held like a half escape sequence until
  // 0x91 completes the character.
  decoder.feed("\xe2\x96");
  EXPECT_FALSE(decoder.next(false));
  decoder.feed("\x91");
  EXPECT_EQ(decoder.next(false), 0xB0);
}

}  // namespace
}  // namespace dorv

namespace dorv {
namespace {

TEST(KeyDecoder, ALongPasteComesThroughWhole) {
  std::string paste;
  // Each round is 7 bytes and 4 keys: 'a', 'b', Up and é. So 50000 rounds make 350000 bytes,
  // 200000 keys and 50000 Ups. At this size a cost per key that grew with the bytes still waiting
  // would show as a very long run.
  for (int i = 0; i < 50000; ++i) paste += "ab\x1b[Aé";
  KeyDecoder decoder;
  decoder.feed(paste);
  std::size_t count = 0, ups = 0;
  // No pause is needed, since the paste ends on a complete character.
  while (auto k = decoder.next(false)) {
    ++count;
    if (*k == keys::up) ++ups;
  }
  EXPECT_EQ(count, 200000u);
  EXPECT_EQ(ups, 50000u);
  EXPECT_FALSE(decoder.hasPending());
}

}  // namespace
}  // namespace dorv
