/*
 * Serves positioned reads from memory, all or nothing.
 */
#include "terminal/screendb/byte_source.h"

#include <algorithm>

namespace dorv {

bool MemoryBytes::readAt(uint64_t offset, std::span<uint8_t> out) {
  // Tested by subtraction, since offset + out.size() could wrap around.
  if (offset > bytes_.size() || bytes_.size() - offset < out.size()) return false;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

}  // namespace dorv
