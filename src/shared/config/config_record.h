// The configuration record: every setting of the terminal in one 5504-byte block, kept
// in dorvterm.cfg. DorvCfg writes the file; DorvTerm reads it and keeps the record in
// memory, where every subsystem reads its settings by these field names.
//
// Strings hold the console's 8-bit characters (code page 437) as stored, with the "^"
// and "~" notations unexpanded. decode/encode go field by field at the file offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dorv {

inline constexpr std::size_t configRecordSize = 5504;
inline constexpr std::size_t protocolEntrySize = 434;
inline constexpr std::size_t protocolCount = 8;
inline constexpr std::size_t hotKeyCount = 2;
inline constexpr std::size_t connectStringCount = 5;
inline constexpr std::size_t noConnectStringCount = 6;
inline constexpr std::size_t chatStringCount = 4;
inline constexpr std::string_view configVersion = "1.21";
inline constexpr std::string_view configFileName = "dorvterm.cfg";

using ConfigBytes = std::array<uint8_t, configRecordSize>;

struct ProtocolEntry {
  std::string name;  // empty marks an unused slot
  std::string execFile;
  std::string uploadCommand;
  std::string downloadCommand;
  std::string autoDownloadString;  // "^" notation; empty = none

  bool operator==(const ProtocolEntry&) const = default;
};

// A ConfigRecord{} is the all-zero block; defaults() is the record of a new file.
struct ConfigRecord {
  std::string version;
  uint8_t comPort = 0;
  uint8_t dataBits = 0;
  uint8_t stopBits = 0;
  uint8_t parity = 0;  // 0 None, 1 Odd, 2 Even
  int16_t baudRate = 0;
  bool checkSnow = false;
  std::string imageFileName;
  std::string bbsDataPath;
  std::string userName;
  std::string userCityState;
  std::string userAddress;
  std::string userVoicePhone;
  int32_t reserved1 = 0;
  std::array<uint8_t, hotKeyCount> hotKeyLetters{};  // 'A'..'Z', 0 = not assigned
  std::array<std::string, hotKeyCount> hotKeyCommands;
  std::array<ProtocolEntry, protocolCount> protocols;
  std::string modemHangUpString;
  std::string modemInitString;
  std::string modemAnswerString;
  uint8_t windowColor = 0;
  uint8_t windowBackground = 0;
  uint8_t frameColor = 0;
  uint8_t frameBackground = 0;
  uint8_t headerColor = 0;
  uint8_t headerBackground = 0;
  uint8_t shadowColor = 0;
  uint8_t shadowBackground = 0;
  uint8_t selectColor = 0;
  uint8_t selectBackground = 0;
  uint8_t capitalColor = 0;
  bool shadowOn = false;
  std::string dialPrefix;
  std::string dialSuffix;
  std::string dialCancelString;
  std::array<std::string, connectStringCount> connectStrings;
  std::array<std::string, noConnectStringCount> noConnectStrings;
  int16_t dialTime = 0;
  int16_t redialPause = 0;
  std::string phoneDirPath;
  bool soundsOn = false;
  std::string defaultPhoneFile;
  bool autoBaudChange = false;
  bool captureOn = false;
  std::string captureFileName;
  uint8_t defaultTagSize = 0;
  bool suppressColor = false;
  bool autoDownloads = false;
  std::array<std::string, chatStringCount> chatStrings;
  std::string logFileName;
  bool logOn = false;
  uint8_t printerCapture = 0;  // 0 none, 1 LPT1, 2 LPT2
  uint8_t swapScheme = 0;      // 0 No Swap, 1 Ems, 2 Disk, 3 Ems or Disk, 4 Disk or Ems
  bool desqViewAware = false;
  bool translateIncoming = false;
  bool translateOutgoing = false;
  std::string scriptPath;

  // The bytes the record was decoded from (zeros for a new record). encode() writes
  // every field over them, so the bytes after each string's text survive a
  // load-then-save.
  ConfigBytes image{};

  // The record DorvCfg creates: version "1.21" and every default.
  static ConfigRecord defaults();
  // Reads the record from its 5504 bytes. A string's length byte above its field's
  // room is taken as the room. Booleans are on for any non-zero byte.
  static ConfigRecord decode(std::span<const uint8_t, configRecordSize> bytes);
  // Stores every field; a string longer than its field is cut to the field's room.
  ConfigBytes encode() const;

  bool versionMatches() const { return version == configVersion; }
};

// The default auto-download string of protocol 6, seven bytes with the high bit set.
inline constexpr std::string_view biModemAutoDownload = "\xDD\xDD\xDD\xDD\xDD\xDD\xDD";

// The line-control value the serial driver takes: the word-length, stop-bit and parity
// bits of the 8250's line control register. parity: 0 None, 1 Odd, 2 Even.
uint8_t lineControlByte(int dataBits, int stopBits, int parity);
inline uint8_t lineControlByte(const ConfigRecord& r) { return lineControlByte(r.dataBits, r.stopBits, r.parity); }

}  // namespace dorv
