// Everything a database holds, record by record, for listing and checking it.
#pragma once

#include <cstdint>
#include <vector>

#include "terminal/screendb/byte_source.h"
#include "terminal/screendb/screen_data_record.h"

namespace dorv {

struct ScreenDbEntry {
  uint32_t key = 0;
  uint32_t offset = 0;
  RecordRead state = RecordRead::ok;  // whether the terminal could read the record
  uint8_t mode = 0;
  uint16_t characterLength = 0;
  uint16_t attributeLength = 0;
};

struct ScreenDbContents {
  std::vector<ScreenDbEntry> entries;  // in index order
  bool sorted = true;                  // keys strictly ascending, as the search needs
  uint64_t strayIndexBytes = 0;        // a short last index record, ignored
};

ScreenDbContents readScreenDbContents(ByteSource& index, ByteSource& data);

}  // namespace dorv
