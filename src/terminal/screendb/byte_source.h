// Where the screen database reader takes its bytes from: a file, or memory in tests
// and the fuzz target. Reads are positioned, so a record is read field by field at
// its offset and nothing is read outside what the source holds.
#pragma once

#include <cstdint>
#include <span>

namespace dorv {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Fills out from offset; false when the source cannot give all of it.
  virtual bool readAt(uint64_t offset, std::span<uint8_t> out) = 0;
};

class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  bool readAt(uint64_t offset, std::span<uint8_t> out) override;

 private:
  std::span<const uint8_t> bytes_;
};

inline uint16_t littleEndian16(std::span<const uint8_t> b) {
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t littleEndian32(std::span<const uint8_t> b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace dorv
