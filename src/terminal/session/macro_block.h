// The ten macros, 0 to 9, as one 2560-byte block of ten 256-byte slots: slot k starts
// at byte k x 256 with its length byte, then up to 255 characters as typed (a caret
// stays two characters until the macro is sent). The bytes after a text mean nothing.
// The block is also the macro file's one record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dorv {

inline constexpr int macroCount = 10;
inline constexpr std::size_t macroSlotSize = 256;
inline constexpr std::size_t macroTextCapacity = 255;
// The editor takes at most this many characters.
inline constexpr std::size_t macroEditLimit = 250;

using MacroBlock = std::array<uint8_t, macroCount * macroSlotSize>;

// The text of macro k (0..9).
inline std::string macroText(const MacroBlock& block, int k) {
  const std::size_t at = static_cast<std::size_t>(k) * macroSlotSize;
  const std::size_t length = block[at];
  return {reinterpret_cast<const char*>(block.data() + at + 1), length};
}

// Stores text as macro k, cut to 255 characters.
inline void setMacroText(MacroBlock& block, int k, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(k) * macroSlotSize;
  const std::size_t length = std::min(text.size(), macroTextCapacity);
  block[at] = static_cast<uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) block[at + 1 + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace dorv
