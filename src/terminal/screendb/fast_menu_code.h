// The 12-byte code a board sends to name one of its stored screens:
// H1 BS H2 BS H3 BS H4 BS H5 BS SP BS, where H1-H5 have bit 7 set and carry the key.
// On a terminal without fast menus each byte is erased by the backspace after it.
#pragma once

#include <array>
#include <cstdint>

namespace dorv {

inline constexpr uint8_t fastMenuBackspace = 0x08;
inline constexpr uint8_t fastMenuBlank = 0x20;
inline constexpr std::size_t fastMenuCodeLength = 12;

struct FastMenuCode {
  std::array<uint8_t, fastMenuCodeLength> bytes{};

  // The code a board sends for a key. Bits 6-4 of H5 carry nothing and are left 0.
  static FastMenuCode forKey(uint32_t key);

  // Key bits 31-25, 24-18, 17-11 and 10-4 are bits 6-0 of H1-H4; bits 3-0 are bits
  // 3-0 of H5.
  static uint32_t keyOf(uint8_t h1, uint8_t h2, uint8_t h3, uint8_t h4, uint8_t h5);
};

}  // namespace dorv
