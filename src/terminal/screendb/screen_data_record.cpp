/*
 * Turns a stored screen record into an 80 x 25 image and back. Reading and decoding are separate
 * steps, so a caller can drop a record that failed to read before it touches the image; decoding
 * relies on the lengths the read has checked. Encoding builds the whole record in memory and gives
 * either its bytes or an error text.
 */
#include "terminal/screendb/screen_data_record.h"

#include "terminal/screendb/run_length_code.h"

namespace dorv {

RecordRead readScreenDataRecord(ByteSource& data, uint64_t offset, ScreenDataRecord& record) {
  std::array<uint8_t, screenDataHeaderSize> header{};
  if (!data.readAt(offset, header)) return RecordRead::readFailed;
  record.mode = header[0];
  record.characterLength = littleEndian16(std::span(header).subspan(1, 2));
  record.attributeLength = littleEndian16(std::span(header).subspan(3, 2));
  // Checked before the lengths size spans over the fixed arrays, since first() with a count above
  // 2000 would run past them.
  if (record.characterLength > maxStreamLength || record.attributeLength > maxStreamLength) {
    return RecordRead::tooLong;
  }
  uint64_t at = offset + screenDataHeaderSize;
  if (!data.readAt(at, std::span(record.characters).first(record.characterLength))) {
    return RecordRead::readFailed;
  }
  at += record.characterLength;
  if (!data.readAt(at, std::span(record.attributes).first(record.attributeLength))) {
    return RecordRead::readFailed;
  }
  return RecordRead::ok;
}

void decodeScreenImage(const ScreenDataRecord& record, VideoBuffer& image) {
  decodeRunLength(record.characterStream(), image, 0);
  decodeRunLength(record.attributeStream(), image, 1);
}

EncodedScreen encodeScreenDataRecord(uint8_t mode, const VideoBuffer& image) {
  EncodedScreen out;
  auto characters = encodeRunLength(image, 0, maxStreamLength);
  auto attributes = encodeRunLength(image, 1, maxStreamLength);
  if (!characters || !attributes) {
    // When both streams are too long, only the characters are named.
    out.error = std::string("its ") + (characters ? "attributes" : "characters") +
                " code to more than 2000 bytes (too many single FFh bytes)";
    return out;
  }
  auto l1 = characters->size();
  auto l2 = attributes->size();
  out.bytes.reserve(screenDataHeaderSize + l1 + l2);
  // Low byte first: a length of 700 (02BCh) is stored as BCh 02h.
  out.bytes.insert(out.bytes.end(), {mode, static_cast<uint8_t>(l1), static_cast<uint8_t>(l1 >> 8),
                                     static_cast<uint8_t>(l2), static_cast<uint8_t>(l2 >> 8)});
  out.bytes.insert(out.bytes.end(), characters->begin(), characters->end());
  out.bytes.insert(out.bytes.end(), attributes->begin(), attributes->end());
  return out;
}

}  // namespace dorv
