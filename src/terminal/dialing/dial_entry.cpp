/*
 * Converts a directory entry between its in-memory form and the fixed 155-byte record. One walk
 * over the fields serves both directions: decode runs it with a visitor that reads bytes into a
 * fresh entry, encode with one that writes the entry into a zeroed record, so a changed offset
 * affects both alike.
 */
#include "terminal/dialing/dial_entry.h"

#include <algorithm>

namespace dorv {
namespace {

// Every field of the record with its offset, in file order, shared by the decoder and
// the encoder so that the layout is written down once.
template <typename Entry, typename Visitor>
void visitFields(Entry& e, Visitor& v) {
  // A string takes its room plus one length byte, so name covers bytes 0 to 20 and the phone
  // number starts at 21; resizing a field moves every offset after it.
  v.str(0, dialField::name, e.name);
  v.str(21, dialField::phoneNumber, e.phoneNumber);
  v.str(37, dialField::dataFile, e.dataFile);
  v.str(46, dialField::password, e.password);
  v.str(62, dialField::memo, e.memo);
  v.u8(83, e.tagged);
  v.u16(84, e.baudRate);
  v.str(86, dialField::logOnScript, e.logOnScript);
  v.u8(151, e.parity);
  v.u8(152, e.dataBits);
  v.u8(153, e.stopBits);
  v.flag(154, e.autoBaud);
  static_assert(154 + 1 == dialEntrySize, "the fields cover the record without a gap");
}

struct Decoder {
  std::span<const uint8_t, dialEntrySize> b;
  void u8(std::size_t at, uint8_t& out) { out = b[at]; }
  void flag(std::size_t at, bool& out) { out = b[at] != 0; }
  // Low byte first: the bytes B0 04 give 0x04B0, which is 1200.
  void u16(std::size_t at, uint16_t& out) { out = static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
  void str(std::size_t at, std::size_t room, std::string& out) {
    // The length byte is capped at the field's room, so a 200 in front of name yields 20
    // characters and does not run into the next field.
    const std::size_t length = std::min<std::size_t>(b[at], room);
    out.assign(reinterpret_cast<const char*>(b.data() + at + 1), length);
  }
};

struct Encoder {
  DialEntryBytes& b;
  void u8(std::size_t at, uint8_t value) { b[at] = value; }
  void flag(std::size_t at, bool value) { b[at] = value ? 1 : 0; }
  void u16(std::size_t at, uint16_t value) {
    b[at] = static_cast<uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<uint8_t>(value >> 8);
  }
  void str(std::size_t at, std::size_t room, const std::string& value) {
    // Longer text is cut to the field; the bytes behind a shorter text keep the zeros that encode
    // started with.
    const std::size_t length = std::min(value.size(), room);
    b[at] = static_cast<uint8_t>(length);
    std::copy_n(reinterpret_cast<const uint8_t*>(value.data()), length,
                b.begin() + static_cast<std::ptrdiff_t>(at + 1));
  }
};

}  // namespace

DialEntry DialEntry::decode(std::span<const uint8_t, dialEntrySize> bytes) {
  DialEntry e;
  Decoder d{bytes};
  visitFields(e, d);
  return e;
}

DialEntryBytes DialEntry::encode() const {
  DialEntryBytes bytes{};
  Encoder enc{bytes};
  visitFields(*this, enc);
  return bytes;
}

DialEntry DialEntry::blank(const DefaultLineSettings& line) {
  DialEntry e;
  e.baudRate = static_cast<uint16_t>(line.baudRate);
  e.parity = line.parity;
  e.dataBits = line.dataBits;
  e.stopBits = line.stopBits;
  e.autoBaud = line.autoBaudChange;
  return e;
}

bool isEmptyEntry(const DialEntry& e) {
  return e.name.empty() && e.phoneNumber.empty() && e.dataFile.empty() && e.password.empty() && e.memo.empty() &&
         e.logOnScript.empty();
}

void clearEntryStrings(DialEntry& e) {
  e.name.clear();
  e.phoneNumber.clear();
  e.dataFile.clear();
  e.password.clear();
  e.memo.clear();
  e.logOnScript.clear();
  e.tagged = 0;
}

}  // namespace dorv
