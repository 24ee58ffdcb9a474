// A database file opened for reading; closed when the object goes, or by close(),
// whose result the lookup tests.
#pragma once

#include <string>

#include "terminal/screendb/byte_source.h"

namespace dorv {

class ReadOnlyFile final : public ByteSource {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() override;

  // An existing file is found whatever the letter case of its last component, as
  // databases copied from DOS often have upper-case names. Directories are refused.
  bool open(const std::string& path);
  bool close();
  bool isOpen() const { return fd_ >= 0; }

  uint64_t size() const override { return size_; }
  bool readAt(uint64_t offset, std::span<uint8_t> out) override;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace dorv
