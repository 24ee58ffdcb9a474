/*
 * Walks the index from front to back and tries to read each record's data, noting the result per
 * entry instead of stopping at a bad record; only a failed index read ends the walk early, with
 * the entries so far kept.
 */
#include "terminal/screendb/screen_db_contents.h"

#include <array>

#include "terminal/screendb/screen_index.h"

namespace dorv {

ScreenDbContents readScreenDbContents(ByteSource& index, ByteSource& data) {
  ScreenDbContents contents;
  const uint64_t count = index.size() / screenIndexRecordSize;
  contents.strayIndexBytes = index.size() % screenIndexRecordSize;
  contents.entries.reserve(count);
  ScreenDataRecord record;
  for (uint64_t i = 0; i < count; ++i) {
    std::array<uint8_t, screenIndexRecordSize> raw{};
    if (!index.readAt(i * screenIndexRecordSize, raw)) break;
    auto entry = ScreenIndexRecord::parse(raw);
    // Equal keys count as unsorted: 5 followed by 5 clears the flag.
    if (!contents.entries.empty() && contents.entries.back().key >= entry.key) contents.sorted = false;
    ScreenDbEntry e{entry.key, entry.offset};
    e.state = readScreenDataRecord(data, entry.offset, record);
    e.mode = record.mode;
    e.characterLength = record.characterLength;
    e.attributeLength = record.attributeLength;
    contents.entries.push_back(e);
  }
  return contents;
}

}  // namespace dorv
