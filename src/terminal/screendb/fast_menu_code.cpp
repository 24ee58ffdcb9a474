/*
 * Packs a 32-bit key into five bytes, 7, 7, 7, 7 and 4 bits from the top down, and unpacks it
 * again without loss.
 */
#include "terminal/screendb/fast_menu_code.h"

namespace dorv {

FastMenuCode FastMenuCode::forKey(uint32_t key) {
  auto high = [](uint32_t bits) { return static_cast<uint8_t>(0x80 | bits); };
  FastMenuCode code;
  // Key 02081845h becomes 81 08 82 08 83 08 84 08 85 08 20 08.
  code.bytes = {high((key >> 25) & 0x7F), fastMenuBackspace,
                high((key >> 18) & 0x7F), fastMenuBackspace,
                high((key >> 11) & 0x7F), fastMenuBackspace,
                high((key >> 4) & 0x7F),  fastMenuBackspace,
                high(key & 0x0F),         fastMenuBackspace,
                fastMenuBlank,            fastMenuBackspace};
  return code;
}

uint32_t FastMenuCode::keyOf(uint8_t h1, uint8_t h2, uint8_t h3, uint8_t h4, uint8_t h5) {
  // The masks drop bit 7, and in H5 bits 6-4 too, so 85h and F5h both give 5.
  return (static_cast<uint32_t>(h1 & 0x7F) << 25) | (static_cast<uint32_t>(h2 & 0x7F) << 18) |
         (static_cast<uint32_t>(h3 & 0x7F) << 11) | (static_cast<uint32_t>(h4 & 0x7F) << 4) |
         static_cast<uint32_t>(h5 & 0x0F);
}

}  // namespace dorv
