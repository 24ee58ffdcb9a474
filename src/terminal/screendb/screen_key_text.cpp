/*
 * Converts keys between text and 32-bit numbers, refusing text that is not a whole number in
 * range.
 */
#include "terminal/screendb/screen_key_text.h"

#include <charconv>
#include <cstdio>

namespace dorv {

std::optional<uint32_t> parseScreenKey(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    text.remove_suffix(1);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  uint32_t key = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), key, base);
  // Digits must fill the text: 10h gives 16, while 0x10h fails on the h left over, and a value
  // above FFFFFFFFh fails through ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return key;
}

std::string screenKeyText(uint32_t key) {
  char text[16];
  std::snprintf(text, sizeof text, "%08Xh", static_cast<unsigned>(key));
  return text;
}

}  // namespace dorv
