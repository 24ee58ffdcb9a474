/*
 * Both directions share copyWords, which stops at the shorter side.
 */
#include "shared/window/screen_copy.h"

#include <algorithm>
#include <cstring>

namespace dorv {

namespace {

void copyWords(std::span<const uint8_t> source, std::span<uint8_t> destination, std::size_t byteCount) {
  // Clearing the lowest bit rounds down to whole words, so 4001 bytes become 4000.
  std::size_t count = std::min({byteCount, source.size(), destination.size()}) & ~std::size_t{1};
  // An empty span may hold a null pointer, which memmove must not get even for zero bytes.
  if (count != 0) std::memmove(destination.data(), source.data(), count);
}

}  // namespace

void copyToScreen(std::span<const uint8_t> source, std::span<uint8_t> destination, std::size_t byteCount) {
  copyWords(source, destination, byteCount);
}

void copyFromScreen(std::span<const uint8_t> source, std::span<uint8_t> destination, std::size_t byteCount) {
  copyWords(source, destination, byteCount);
}

}  // namespace dorv
