// Code page 437, the PC's character set, and its Unicode glyphs. The screen shows each
// byte as the glyph the PC drew for it, control codes included; text printed to standard
// output is converted the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dorv {

// The glyph of a CP437 byte: 0x01 is U+263A "☺", 0x7F U+2302 "⌂", 0xB0 U+2591 "░";
// 0x00 is a blank like 0x20, 0xFF the no-break space U+00A0.
char32_t cp437ToUnicode(uint8_t code);

// The same glyph as UTF-8 (one to three bytes), from a table built once.
std::string_view cp437Utf8(uint8_t code);

// Converts CP437 text for standard output: every byte becomes its glyph, except that
// CR, LF, Tab, Bell, Backspace, FF and Esc keep their control meaning so lines and
// escape sequences still work.
std::string cp437ToUtf8(std::string_view text);

// Converts CP437 text quoted from a file for standard output: every byte but the tab
// becomes its glyph (Esc as "←"), so the quoted text cannot drive the terminal.
std::string cp437QuotedToUtf8(std::string_view text);

// The CP437 byte whose glyph is this character (0x20-0xFE), if there is one. The glyphs
// of the control codes are left out: typed, they would act as control keys.
std::optional<uint8_t> unicodeToCp437(char32_t character);

// The upper case of a letter a..z; every other byte, the accented letters of the upper
// half included, stays as it is, as the PC's own folding did.
constexpr uint8_t upperLetter(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }
constexpr char upperLetter(char c) { return static_cast<char>(upperLetter(static_cast<uint8_t>(c))); }
inline std::string upperLetters(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperLetter(c);
  return upper;
}

// Appends the UTF-8 encoding of a Unicode scalar value.
void appendUtf8(std::string& out, char32_t character);

}  // namespace dorv
