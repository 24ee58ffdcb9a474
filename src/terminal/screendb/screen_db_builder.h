// Builds a screen database: the sorted index (.zhi) and the run-length coded data
// (.zhd) the terminal reads. Used by the dorvzdb tool, the tests and the benchmark.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/pc/screen.h"

namespace dorv {

class ScreenDbBuilder {
 public:
  // Adds a screen; false with a message for a key already added or an image whose
  // streams do not fit the 2000 bytes the terminal accepts.
  bool add(uint32_t key, uint8_t mode, const VideoBuffer& image, std::string& error);
  std::size_t size() const { return records_.size(); }

  // Writes basePath + ".zhi" and basePath + ".zhd" through temporary files renamed
  // into place, the index last, so a failed write or rename leaves any earlier
  // database whole: the pair is replaced together or not at all.
  bool write(const std::string& basePath, std::string& error) const;

  // The two files' contents, for writing or for tests.
  void build(std::vector<uint8_t>& index, std::vector<uint8_t>& data) const;

 private:
  std::map<uint32_t, std::vector<uint8_t>> records_;  // key order is index order
};

}  // namespace dorv
