// One entry of the dialing directory: what is needed to call one board and to set the
// connection up once it answers. The same 155 bytes are the record of the phone file:
// strings with a length byte in front, integers little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "terminal/common/default_line_settings.h"

namespace dorv {

inline constexpr std::size_t dialEntrySize = 155;
using DialEntryBytes = std::array<uint8_t, dialEntrySize>;

// The longest text each string field holds.
namespace dialField {
inline constexpr std::size_t name = 20, phoneNumber = 15, dataFile = 8, password = 15, memo = 20,
                             logOnScript = 64;
}

struct DialEntry {
  std::string name;
  // In memory the whole number, up to longestDialNumber (address_file.h) characters;
  // the record holds its first dialField::phoneNumber.
  std::string phoneNumber;
  std::string dataFile;  // screen database, without extension; empty = none
  std::string password;
  std::string memo;
  uint8_t tagged = 0;
  uint16_t baudRate = 1200;
  std::string logOnScript;  // compiled script, without extension
  uint8_t parity = 0;
  uint8_t dataBits = 8;
  uint8_t stopBits = 1;
  bool autoBaud = false;

  bool operator==(const DialEntry&) const = default;

  static DialEntry decode(std::span<const uint8_t, dialEntrySize> bytes);
  DialEntryBytes encode() const;
  // The entry with its six strings empty and the given line settings.
  static DialEntry blank(const DefaultLineSettings& line);
};

// An entry is empty when its six strings are; the numbers and the tag do not count.
bool isEmptyEntry(const DialEntry& entry);

// Empties the six strings and the tag, keeping the line settings.
void clearEntryStrings(DialEntry& entry);

}  // namespace dorv
