// A screen in the data file: mode (0 overlay, other full screen), the lengths L1 and
// L2 (16-bit little-endian), then L1 bytes of run-length coded characters and L2 of
// attributes, each decoding to the 2000 cells of an 80 x 25 screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/screen.h"
#include "terminal/screendb/byte_source.h"

namespace dorv {

inline constexpr std::size_t storedScreenCells = 2000;
inline constexpr std::size_t maxStreamLength = 2000;
inline constexpr std::size_t screenDataHeaderSize = 5;

inline constexpr uint8_t overlayMode = 0;
inline constexpr uint8_t fullScreenMode = 1;

struct ScreenDataRecord {
  uint8_t mode = fullScreenMode;
  uint16_t characterLength = 0;  // L1
  uint16_t attributeLength = 0;  // L2
  std::array<uint8_t, maxStreamLength> characters{};
  std::array<uint8_t, maxStreamLength> attributes{};

  bool overlay() const { return mode == overlayMode; }
  std::span<const uint8_t> characterStream() const { return {characters.data(), characterLength}; }
  std::span<const uint8_t> attributeStream() const { return {attributes.data(), attributeLength}; }
  std::size_t storedSize() const { return screenDataHeaderSize + characterLength + attributeLength; }
};

enum class RecordRead { ok, readFailed, tooLong };

// Reads the record at offset. A short read or a length above 2000 fails, and then
// record's streams are not to be used.
RecordRead readScreenDataRecord(ByteSource& data, uint64_t offset, ScreenDataRecord& record);

// Decodes both streams into image (character, attribute pairs); cells a stream does
// not reach keep what image held.
void decodeScreenImage(const ScreenDataRecord& record, VideoBuffer& image);

// The bytes of a record for image, or a message saying why it cannot be stored (a
// stream that codes to more than 2000 bytes).
struct EncodedScreen {
  std::vector<uint8_t> bytes;
  std::string error;
};
EncodedScreen encodeScreenDataRecord(uint8_t mode, const VideoBuffer& image);

}  // namespace dorv
