/*
 * Escapes a text in one pass, stopping once the shown form outgrows the limit.
 */
#include "platform/pc/printable_text.h"

namespace dorv {

std::string printableText(std::string_view text, std::size_t limit) {
  static constexpr char hex[] = "0123456789abcdef";
  static constexpr std::string_view cut = "...";
  // Guards the unsigned subtraction, which would wrap for a limit under 3.
  const std::size_t room = limit > cut.size() ? limit - cut.size() : 0;
  std::string shown;
  std::size_t fits = 0;  // the length of the whole escapes that fit before a cut
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += {'\\', 'x', hex[byte >> 4], hex[byte & 0x0F]};
    }
    // Remembering the last length that leaves room for the dots keeps a cut from splitting an
    // escape such as \x1b.
    if (shown.size() <= room) fits = shown.size();
    if (shown.size() > limit) {
      shown.resize(fits);
      return shown + std::string(cut.substr(0, limit - fits));
    }
  }
  return shown;
}

}  // namespace dorv
