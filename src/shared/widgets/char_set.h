// A set of byte values 0..255, kept as 32 bytes (bit b of byte k is character 8k+b):
// which characters a field accepts.
#pragma once

#include <array>
#include <cstdint>

namespace dorv {

class CharSet {
 public:
  constexpr CharSet() = default;
  // Every character from first to last, both included.
  static constexpr CharSet range(uint8_t first, uint8_t last) {
    CharSet set;
    set.addRange(first, last);
    return set;
  }
  // The set nearly every field uses: 32 through 255.
  static constexpr CharSet printable() { return range(32, 255); }

  constexpr bool contains(uint8_t c) const { return (bits_[c >> 3] & (1u << (c & 7))) != 0; }
  constexpr CharSet& add(uint8_t c) {
    bits_[c >> 3] = static_cast<uint8_t>(bits_[c >> 3] | (1u << (c & 7)));
    return *this;
  }
  constexpr CharSet& remove(uint8_t c) {
    bits_[c >> 3] = static_cast<uint8_t>(bits_[c >> 3] & ~(1u << (c & 7)));
    return *this;
  }
  constexpr CharSet& addRange(uint8_t first, uint8_t last) {
    for (int c = first; c <= last; ++c) add(static_cast<uint8_t>(c));
    return *this;
  }
  constexpr const std::array<uint8_t, 32>& bytes() const { return bits_; }

 private:
  std::array<uint8_t, 32> bits_{};
};

}  // namespace dorv
