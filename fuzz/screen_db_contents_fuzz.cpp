// The screen database's contents reader (what dorvzdb list shows) on any index and
// data bytes: every entry it lists lies inside the files, in index order.
#include <cstddef>
#include <cstdint>
#include <span>

#include "terminal/screendb/byte_source.h"
#include "terminal/screendb/screen_db_contents.h"
#include "terminal/screendb/screen_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes say where the index ends and the data begins.
  const std::size_t split = (static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8) % (size - 1);
  std::span<const uint8_t> rest(data + 2, size - 2);
  const std::size_t indexSize = split < rest.size() ? split : rest.size();
  dorv::MemoryBytes index(rest.first(indexSize));
  dorv::MemoryBytes bytes(rest.subspan(indexSize));
  const dorv::ScreenDbContents contents = dorv::readScreenDbContents(index, bytes);
  if (contents.entries.size() * dorv::screenIndexRecordSize + contents.strayIndexBytes != indexSize) __builtin_trap();
  for (std::size_t i = 0; i < contents.entries.size(); ++i) {
    const auto& entry = contents.entries[i];
    if (entry.state == dorv::RecordRead::ok && entry.offset >= bytes.size()) __builtin_trap();
    if (i > 0 && contents.sorted && contents.entries[i - 1].key >= entry.key) __builtin_trap();
  }
  return 0;
}
