/*
 * Checks the conversion between code page 437 and Unicode in both directions. A table of known
 * glyphs anchors it, and loops over the codes then look for control characters, repeated glyphs
 * and UTF-8 that differs from appendUtf8. The two text conversions differ in what stays layout:
 * one passes line ends and tabs through, the other only tabs.
 */
#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace dorv {
namespace {

struct GlyphCase {
  uint8_t code;
  char32_t glyph;
  const char* utf8;
};

const GlyphCase glyphCases[] = {
    {0x00, U' ', " "},        {0x01, U'☺', "☺"},        {0x02, U'☻', "☻"},
    {0x07, U'•', "•"},        {0x0A, U'◙', "◙"},        {0x0D, U'♪', "♪"},
    {0x1A, U'→', "→"},        {0x1B, U'←', "←"},        {0x1F, U'▼', "▼"},
    {0x20, U' ', " "},        {0x41, U'A', "A"},        {0x7E, U'~', "~"},
    {0x7F, U'⌂', "⌂"},        {0x80, U'Ç', "Ç"},        {0x9B, U'¢', "¢"},
    {0xB0, U'░', "░"},        {0xB1, U'▒', "▒"},        {0xB2, U'▓', "▓"},
    {0xB3, U'│', "│"},        {0xBA, U'║', "║"},        {0xC4, U'─', "─"},
    {0xC9, U'╔', "╔"},        {0xCD, U'═', "═"},        {0xDB, U'█', "█"},
    {0xDF, U'▀', "▀"},        {0xE1, U'ß', "ß"},        {0xE3, U'π', "π"},
    {0xF8, U'°', "°"},        {0xFE, U'■', "■"},        {0xFF, U'\u00A0', "\u00A0"},
};

TEST(Cp437, GlyphsOfKnownCodes) {
  for (const auto& c : glyphCases) {
    EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << "code " << int(c.code);
    EXPECT_EQ(cp437Utf8(c.code), c.utf8) << "code " << int(c.code);
  }
}

TEST(Cp437, EveryCodeButZeroHasItsOwnGlyph) {
  std::set<char32_t> seen;
  // Starts at 1 because code 0 shows as a blank, the glyph of 0x20, and would count as a repeat.
  for (int code = 1; code < 256; ++code) {
    char32_t g = cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_GE(g, U' ') << "code " << code << " would reach the terminal as a control";
    // Terminals may act on 0x80 to 0x9F as they do on codes below 0x20, so a byte passed on as its
    // own code point must fail here.
    EXPECT_FALSE(g >= 0x80 && g < 0xA0) << "code " << code << " is a C1 control";
    EXPECT_TRUE(seen.insert(g).second) << "code " << code << " repeats a glyph";
  }
}

TEST(Cp437, Utf8IsTheGlyphEncoded) {
  for (int code = 0; code < 256; ++code) {
    std::string expected;
    appendUtf8(expected, cp437ToUnicode(static_cast<uint8_t>(code)));
    EXPECT_EQ(cp437Utf8(static_cast<uint8_t>(code)), expected);
  }
}

TEST(Cp437, TextForStandardOutputKeepsLineEnds) {
  // The literal is split before the e because a hex escape swallows every hex digit that follows
  // it.
  EXPECT_EQ(cp437ToUtf8("Gr\xE1" "\xE1" "e\r\n"), "Grßße\r\n");
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB\tx\n"), "╔═╗\tx\n");
  EXPECT_EQ(cp437ToUtf8(std::string_view("\x01\0\x7F", 3)), "☺ ⌂");
}

TEST(Cp437, QuotedTextKeepsOnlyTheTab) {
  EXPECT_EQ(cp437QuotedToUtf8("\xE1x\x1B[2J\tq"), "ßx←[2J\tq");
  // CR and LF turn into glyphs here, so quoted text cannot break out of its line.
  EXPECT_EQ(cp437QuotedToUtf8(std::string_view("\r\n\a\b\f\0\x7F\xFF", 8)), "♪◙•◘♀ ⌂\u00A0");
}

TEST(Cp437, UnicodeBackToCp437) {
  for (int code = 0x20; code < 256; ++code) {
    // Left out of the round trip: the glyph of 0x7F is a house, while the byte itself is DEL.
    if (code == 0x7F) continue;
    auto back = unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(code)));
    ASSERT_TRUE(back) << "code " << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_FALSE(unicodeToCp437(U'☺')) << "a typed control glyph must not become a control key";
  EXPECT_FALSE(unicodeToCp437(U'€'));
  EXPECT_FALSE(unicodeToCp437(U'\x1b'));
}

}  // namespace
}  // namespace dorv
