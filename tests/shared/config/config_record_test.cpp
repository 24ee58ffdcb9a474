/*
 * Checks how ConfigRecord maps to its fixed 5504-byte form. A hand-written table from layout()
 * gives each field's offset, kind and accessors; the layout tests use it to build or inspect raw
 * bytes, so decode and encode are each judged against the table and not just against each other.
 * Further tests cover a hand-made record, the default values, byte-for-byte round trips, text
 * lengths at and beyond a field's room, the version check and the line control byte.
 */
#include "shared/config/config_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <type_traits>
#include <string>
#include <vector>

namespace dorv {
namespace {

// The layout as the file format states it, written down independently of the code.
enum class Kind { str, u8, flag, i16, i32 };

// One row of the expected layout. `text` is set for strings, `number` and `setNumber` for the
// other kinds; the unused ones are null and calling them would throw, so test `kind` first.
struct Field {
  std::string name;
  std::size_t offset;
  Kind kind;
  std::size_t room;  // n of a string[n]
  std::function<std::string&(ConfigRecord&)> text;
  std::function<int64_t(const ConfigRecord&)> number;
  std::function<void(ConfigRecord&, int64_t)> setNumber;
};

// A string[n] takes n + 1 bytes, because a length byte precedes the text: version, a string[4],
// fills offsets 0 to 4 and comPort follows at 5.
std::size_t fieldSize(const Field& f) {
  switch (f.kind) {
    case Kind::str: return f.room + 1;
    case Kind::u8:
    case Kind::flag: return 1;
    case Kind::i16: return 2;
    case Kind::i32: return 4;
  }
  return 0;
}

// Pastes the member expression into the accessor and also uses it as the field's name in failure
// messages, so array elements such as connectStrings[2] work too.
#define STR(expr, off, n) \
  Field{#expr, off, Kind::str, n, [](ConfigRecord& r) -> std::string& { return r.expr; }, nullptr, nullptr}
// decltype of an array element is a reference type, so the reference is stripped before the cast.
// The cast narrows the int64_t to the member's own type.
#define NUM(kind, expr, off)                                                                     \
  Field{#expr, off, kind, 0, nullptr, [](const ConfigRecord& r) { return int64_t(r.expr); }, \
        [](ConfigRecord& r, int64_t v) { r.expr = static_cast<std::remove_reference_t<decltype(r.expr)>>(v); }}

// Rows must be in offset order, because the coverage test walks them from one end to the other. A
// row's position is also the index from which its sample value is made.
std::vector<Field> layout() {
  std::vector<Field> f = {
      STR(version, 0, 4),
      NUM(Kind::u8, comPort, 5),
      NUM(Kind::u8, dataBits, 6),
      NUM(Kind::u8, stopBits, 7),
      NUM(Kind::u8, parity, 8),
      NUM(Kind::i16, baudRate, 9),
      NUM(Kind::flag, checkSnow, 11),
      STR(imageFileName, 12, 64),
      STR(bbsDataPath, 77, 64),
      STR(userName, 142, 50),
      STR(userCityState, 193, 50),
      STR(userAddress, 244, 50),
      STR(userVoicePhone, 295, 50),
      NUM(Kind::i32, reserved1, 346),
      NUM(Kind::u8, hotKeyLetters[0], 350),
      NUM(Kind::u8, hotKeyLetters[1], 351),
      STR(hotKeyCommands[0], 352, 255),
      STR(hotKeyCommands[1], 608, 255),
  };
  for (std::size_t k = 0; k < 8; ++k) {
    // The protocol table starts where hotKeyCommands[1] ends, 608 + 256 = 864. An entry takes 16 +
    // 129 + 129 + 129 + 31 = 434 bytes, so the eight entries end at 4336, where modemHangUpString
    // begins.
    std::size_t base = 864 + k * 434;
    std::string p = "protocols[" + std::to_string(k) + "].";
    // k is captured by value because the accessors are called long after this loop has finished.
    auto entry = [k](ConfigRecord& r) -> ProtocolEntry& { return r.protocols[k]; };
    // This helper may capture by reference, since it is used within the same pass. The accessor it
    // stores copies `entry` and `member` instead, so it outlives both.
    auto add = [&](const char* name, std::size_t off, std::size_t n, std::string ProtocolEntry::*member) {
      f.push_back(Field{p + name, base + off, Kind::str, n,
                        [entry, member](ConfigRecord& r) -> std::string& { return entry(r).*member; }, nullptr,
                        nullptr});
    };
    add("name", 0, 15, &ProtocolEntry::name);
    add("execFile", 16, 128, &ProtocolEntry::execFile);
    add("uploadCommand", 145, 128, &ProtocolEntry::uploadCommand);
    add("downloadCommand", 274, 128, &ProtocolEntry::downloadCommand);
    add("autoDownloadString", 403, 30, &ProtocolEntry::autoDownloadString);
  }
  std::vector<Field> rest = {
      STR(modemHangUpString, 4336, 60),
      STR(modemInitString, 4397, 60),
      STR(modemAnswerString, 4458, 60),
      NUM(Kind::u8, windowColor, 4519),
      NUM(Kind::u8, windowBackground, 4520),
      NUM(Kind::u8, frameColor, 4521),
      NUM(Kind::u8, frameBackground, 4522),
      NUM(Kind::u8, headerColor, 4523),
      NUM(Kind::u8, headerBackground, 4524),
      NUM(Kind::u8, shadowColor, 4525),
      NUM(Kind::u8, shadowBackground, 4526),
      NUM(Kind::u8, selectColor, 4527),
      NUM(Kind::u8, selectBackground, 4528),
      NUM(Kind::u8, capitalColor, 4529),
      NUM(Kind::flag, shadowOn, 4530),
      STR(dialPrefix, 4531, 25),
      STR(dialSuffix, 4557, 25),
      STR(dialCancelString, 4583, 25),
      STR(connectStrings[0], 4609, 25),
      STR(connectStrings[1], 4635, 25),
      STR(connectStrings[2], 4661, 25),
      STR(connectStrings[3], 4687, 25),
      STR(connectStrings[4], 4713, 25),
      STR(noConnectStrings[0], 4739, 25),
      STR(noConnectStrings[1], 4765, 25),
      STR(noConnectStrings[2], 4791, 25),
      STR(noConnectStrings[3], 4817, 25),
      STR(noConnectStrings[4], 4843, 25),
      STR(noConnectStrings[5], 4869, 25),
      NUM(Kind::i16, dialTime, 4895),
      NUM(Kind::i16, redialPause, 4897),
      STR(phoneDirPath, 4899, 64),
      NUM(Kind::flag, soundsOn, 4964),
      STR(defaultPhoneFile, 4965, 8),
      NUM(Kind::flag, autoBaudChange, 4974),
      NUM(Kind::flag, captureOn, 4975),
      STR(captureFileName, 4976, 64),
      NUM(Kind::u8, defaultTagSize, 5041),
      NUM(Kind::flag, suppressColor, 5042),
      NUM(Kind::flag, autoDownloads, 5043),
      STR(chatStrings[0], 5044, 80),
      STR(chatStrings[1], 5125, 80),
      STR(chatStrings[2], 5206, 80),
      STR(chatStrings[3], 5287, 80),
      STR(logFileName, 5368, 64),
      NUM(Kind::flag, logOn, 5433),
      NUM(Kind::u8, printerCapture, 5434),
      NUM(Kind::u8, swapScheme, 5435),
      NUM(Kind::flag, desqViewAware, 5436),
      NUM(Kind::flag, translateIncoming, 5437),
      NUM(Kind::flag, translateOutgoing, 5438),
      STR(scriptPath, 5439, 64),
  };
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}

// A value distinct for every field, so a field read from the wrong offset shows.
int64_t sampleNumber(const Field& f, std::size_t index) {
  switch (f.kind) {
    case Kind::flag: return 1;
    // The result stays between 0x80 and 0xE3, so the top bit is set and a byte treated as signed
    // would show up as negative.
    case Kind::u8: return int64_t(0x80 + index % 100);
    // For baudRate, at index 5, this gives -657, stored as 6F FD. The last index in the table is
    // 109, which keeps the values well within 16 bits.
    case Kind::i16: return -2 - int64_t(index) * 131;         // negative, both bytes used
    case Kind::i32: return -0x12345678 - int64_t(index);     // negative, all four bytes used
    default: return 0;
  }
}

std::string sampleText(const Field& f, std::size_t index) {
  std::string s = "F" + std::to_string(index) + "\xB3\xC4";  // CP437 box characters too
  // Adds up to four x's so that lengths vary, but not beyond the room. Index 7 gives "F7", the two
  // box bytes and "xx", six bytes in all; version at index 0 fills its four bytes exactly.
  s.resize(std::min(f.room, s.size() + index % 5), 'x');
  return s;
}

void putLittleEndian(std::vector<uint8_t>& b, std::size_t at, std::size_t size, int64_t v) {
  // Converting to unsigned first gives the two's complement bits, so negative samples can be taken
  // apart by shifting: -657 yields 0x6F, then 0xFD.
  auto u = static_cast<uint64_t>(v);
  for (std::size_t i = 0; i < size; ++i) b[at + i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

// The span has a fixed length and does not check the vector, so the vector must hold at least
// configRecordSize bytes.
ConfigRecord decodeVector(const std::vector<uint8_t>& b) {
  return ConfigRecord::decode(std::span<const uint8_t, configRecordSize>(b.data(), configRecordSize));
}

TEST(ConfigLayout, FieldsCoverTheRecordWithoutAGap) {
  // Each field must begin where the one before it ended, so a gap, an overlap or a wrong size
  // stops the chain from matching. The last field starts at 5439 and takes 65 bytes, ending at
  // 5504.
  std::size_t next = 0;
  for (const Field& f : layout()) {
    EXPECT_EQ(f.offset, next) << f.name;
    next = f.offset + fieldSize(f);
  }
  EXPECT_EQ(next, configRecordSize);
}

TEST(ConfigLayout, EveryFieldIsDecodedFromItsOffset) {
  auto fields = layout();
  std::vector<uint8_t> bytes(configRecordSize, 0);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    if (f.kind == Kind::str) {
      std::string t = sampleText(f, i);
      // The length byte goes at the field's offset and the text one byte later. The rest of the
      // field stays zero.
      bytes[f.offset] = static_cast<uint8_t>(t.size());
      std::memcpy(bytes.data() + f.offset + 1, t.data(), t.size());
    } else {
      putLittleEndian(bytes, f.offset, fieldSize(f), sampleNumber(f, i));
    }
  }
  // The whole record is filled before decoding, so a read at a neighbour's offset meets the
  // neighbour's sample and not a zero.
  ConfigRecord r = decodeVector(bytes);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    if (f.kind == Kind::str)
      EXPECT_EQ(f.text(r), sampleText(f, i)) << f.name;
    else
      EXPECT_EQ(f.number(r), sampleNumber(f, i)) << f.name;
  }
}

TEST(ConfigLayout, EveryFieldIsEncodedAtItsOffset) {
  auto fields = layout();
  ConfigRecord r;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    if (f.kind == Kind::str)
      f.text(r) = sampleText(f, i);
    else
      f.setNumber(r, sampleNumber(f, i));
  }
  // Encoding comes after all the fields are set, so a field that spills into its neighbour also
  // shows up in the comparisons below.
  ConfigBytes b = r.encode();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    if (f.kind == Kind::str) {
      std::string t = sampleText(f, i);
      EXPECT_EQ(b[f.offset], t.size()) << f.name;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + f.offset + 1), t.size()), t) << f.name;
    } else {
      // A full-size buffer lets the same offsets serve on both sides; just this field's own bytes
      // are compared.
      std::vector<uint8_t> expected(configRecordSize, 0);
      putLittleEndian(expected, f.offset, fieldSize(f), sampleNumber(f, i));
      for (std::size_t k = 0; k < fieldSize(f); ++k) EXPECT_EQ(b[f.offset + k], expected[f.offset + k]) << f.name;
    }
  }
}

// A small record written out byte by byte, as a saved file would hold it.
TEST(ConfigRecordFixture, KnownBytesDecode) {
  std::vector<uint8_t> b(configRecordSize, 0);
  const uint8_t head[] = {4, '1', '.', '2', '1',  // version
                          3,                      // comPort
                          7, 2, 2,                // 7 data bits, 2 stop bits, Even
                          0x60, 0x09,             // 2400
                          2};                     // checkSnow: any non-zero is on
  std::memcpy(b.data(), head, sizeof head);
  const uint8_t reserved[] = {0x78, 0x56, 0x34, 0x12, 'Q', 0};  // reserved1, hot key 1 = Q
  // The six bytes span two fields: reserved1 takes 346 to 349, low byte first, and the two hot key
  // letters take 350 and 351.
  std::memcpy(b.data() + 346, reserved, sizeof reserved);
  const uint8_t zmodem[] = {6, 'Z', 'm', 'o', 'd', 'e', 'm'};
  // Index 3 is the fourth protocol entry, at 864 + 1302 = 2166. The entries around it stay zero
  // and must decode as empty names.
  std::memcpy(b.data() + 864 + 3 * 434, zmodem, sizeof zmodem);
  // Both bytes 0xFF give -1, which shows that the 16-bit numbers are signed.
  b[4895] = 0xFF;  // dialTime -1
  b[4896] = 0xFF;
  b[4897] = 0x00;  // redialPause 256
  b[4898] = 0x01;
  const uint8_t chat[] = {3, 'H', 'i', 0xDB};
  // The chat strings are 81 bytes apart, 80 for text and one for the length, so the fourth starts
  // at 5287.
  std::memcpy(b.data() + 5044 + 3 * 81, chat, sizeof chat);

  ConfigRecord r = decodeVector(b);
  EXPECT_EQ(r.version, "1.21");
  EXPECT_TRUE(r.versionMatches());
  EXPECT_EQ(r.comPort, 3);
  EXPECT_EQ(r.dataBits, 7);
  EXPECT_EQ(r.stopBits, 2);
  EXPECT_EQ(r.parity, 2);
  EXPECT_EQ(r.baudRate, 2400);
  EXPECT_TRUE(r.checkSnow);
  EXPECT_EQ(r.reserved1, 0x12345678);
  EXPECT_EQ(r.hotKeyLetters[0], 'Q');
  EXPECT_EQ(r.hotKeyLetters[1], 0);
  EXPECT_EQ(r.protocols[3].name, "Zmodem");
  EXPECT_EQ(r.protocols[0].name, "");
  EXPECT_EQ(r.dialTime, -1);
  EXPECT_EQ(r.redialPause, 256);
  EXPECT_EQ(r.chatStrings[3], "Hi\xDB");
  // Seven data bits give 0x02, two stop bits add 0x04 and parity 2 adds 0x18, together 0x1E.
  EXPECT_EQ(lineControlByte(r), 0x1E);
}

TEST(ConfigRecordDefaults, FieldByField) {
  ConfigRecord r = ConfigRecord::defaults();
  EXPECT_EQ(r.version, "1.21");
  EXPECT_EQ(r.comPort, 1);
  EXPECT_EQ(r.dataBits, 8);
  EXPECT_EQ(r.stopBits, 1);
  EXPECT_EQ(r.parity, 0);
  EXPECT_EQ(r.baudRate, 1200);
  EXPECT_FALSE(r.checkSnow);
  EXPECT_EQ(r.imageFileName, "Dorvane.Img");
  EXPECT_EQ(r.bbsDataPath, "");
  EXPECT_EQ(r.userName, "");
  EXPECT_EQ(r.userCityState, "");
  EXPECT_EQ(r.userAddress, "");
  EXPECT_EQ(r.userVoicePhone, "");
  EXPECT_EQ(r.reserved1, 0);
  EXPECT_EQ(r.hotKeyLetters[0], 0);
  EXPECT_EQ(r.hotKeyLetters[1], 0);
  EXPECT_EQ(r.hotKeyCommands[0], "");
  EXPECT_EQ(r.hotKeyCommands[1], "");

  struct P {
    const char *name, *exec, *up, *down, *autoDl;
  };
  // An empty auto-download string is still compared, while nullptr skips the comparison. BiModem
  // uses nullptr because its string is checked by length and high bits after the loop.
  const P expected[6] = {
      {"Xmodem", "DSZ.COM", "sx", "restrict rx", ""},
      {"True Ymodem", "DSZ.COM", "sb", "restrict rb", ""},
      {"Ymodem", "DSZ.COM", "sb -k", "restrict rb -k", ""},
      {"Zmodem", "DSZ.COM", "sz", "rz", "**^XB00"},
      {"Puma", "PUMA.EXE", "S", "R", "^V^H^V^H^VPuma^V^H^V^H"},
      {"BiModem", "BIMODEM.BAT", "", "", nullptr},
  };
  for (std::size_t k = 0; k < 6; ++k) {
    // Failure messages count the entries from 1, although the array starts at 0.
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(r.protocols[k].name, expected[k].name);
    EXPECT_EQ(r.protocols[k].execFile, expected[k].exec);
    EXPECT_EQ(r.protocols[k].uploadCommand, expected[k].up);
    EXPECT_EQ(r.protocols[k].downloadCommand, expected[k].down);
    if (expected[k].autoDl) {
      EXPECT_EQ(r.protocols[k].autoDownloadString, expected[k].autoDl);
    }
  }
  // Checking the length first matters: the loop below would pass without testing anything if the
  // string were empty.
  ASSERT_EQ(r.protocols[5].autoDownloadString.size(), 7u);
  for (char c : r.protocols[5].autoDownloadString) EXPECT_NE(static_cast<uint8_t>(c) & 0x80, 0);
  for (std::size_t k = 6; k < 8; ++k) {
    const ProtocolEntry& p = r.protocols[k];
    EXPECT_TRUE(p.name.empty() && p.execFile.empty() && p.uploadCommand.empty() && p.downloadCommand.empty() &&
                p.autoDownloadString.empty())
        << "entry " << k + 1;
  }

  EXPECT_EQ(r.modemHangUpString, "~~~+++~~~ATH0^M");
  EXPECT_EQ(r.modemInitString, "ATZ^M");
  EXPECT_EQ(r.modemAnswerString, "AT S0=1^M");
  EXPECT_EQ(r.windowColor, 7);
  EXPECT_EQ(r.windowBackground, 0);
  EXPECT_EQ(r.frameColor, 15);
  EXPECT_EQ(r.frameBackground, 0);
  EXPECT_EQ(r.headerColor, 7);
  EXPECT_EQ(r.headerBackground, 0);
  EXPECT_EQ(r.shadowColor, 8);
  EXPECT_EQ(r.shadowBackground, 0);
  EXPECT_EQ(r.selectColor, 0);
  EXPECT_EQ(r.selectBackground, 7);
  EXPECT_EQ(r.capitalColor, 15);
  EXPECT_TRUE(r.shadowOn);
  EXPECT_EQ(r.dialPrefix, "ATDP");
  EXPECT_EQ(r.dialSuffix, "^M");
  EXPECT_EQ(r.dialCancelString, "^M");
  // Just the 300 baud string ends in ^M. Without that ending, "CONNECT 300" would not be told
  // apart from a longer text starting the same way.
  const char* connects[5] = {"CONNECT 300^M", "CONNECT 1200", "CONNECT 2400", "CONNECT 4800", "CONNECT 9600"};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(r.connectStrings[k], connects[k]);
  const char* failures[6] = {"BUSY", "NO DIALTONE", "NO CARRIER", "VOICE", "TIMEOUT", ""};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(r.noConnectStrings[k], failures[k]);
  EXPECT_EQ(r.dialTime, 35);
  EXPECT_EQ(r.redialPause, 3);
  EXPECT_EQ(r.phoneDirPath, "");
  EXPECT_TRUE(r.soundsOn);
  EXPECT_EQ(r.defaultPhoneFile, "DorvTerm");
  EXPECT_TRUE(r.autoBaudChange);
  EXPECT_FALSE(r.captureOn);
  EXPECT_EQ(r.captureFileName, "Dorvane.Cap");
  EXPECT_EQ(r.defaultTagSize, 12);
  EXPECT_FALSE(r.suppressColor);
  EXPECT_TRUE(r.autoDownloads);
  EXPECT_EQ(r.chatStrings[0], "SysOp Chat Mode");
  EXPECT_EQ(r.chatStrings[1], "Sysop breaking in for a chat");
  EXPECT_EQ(r.chatStrings[2], "");
  EXPECT_EQ(r.chatStrings[3], "");
  EXPECT_EQ(r.logFileName, "Dorvane.Log");
  EXPECT_TRUE(r.logOn);
  EXPECT_EQ(r.printerCapture, 0);
  EXPECT_EQ(r.swapScheme, 0);
  EXPECT_FALSE(r.desqViewAware);
  EXPECT_FALSE(r.translateIncoming);
  EXPECT_FALSE(r.translateOutgoing);
  EXPECT_EQ(r.scriptPath, "");
}

TEST(ConfigRecordDefaults, EncodeDecodeKeepsThem) {
  ConfigRecord d = ConfigRecord::defaults();
  ConfigBytes b = d.encode();
  EXPECT_EQ(b[0], 4);
  // 1200 is 0x04B0, so the low byte 0xB0 comes first at offset 9 and 0x04 follows at 10.
  EXPECT_EQ(b[9], 0xB0);  // 1200 little-endian
  EXPECT_EQ(b[10], 0x04);
  ConfigRecord back = ConfigRecord::decode(b);
  // Comparing the encoded bytes covers all the fields at once.
  EXPECT_EQ(back.encode(), b);
  EXPECT_EQ(back.protocols[5].autoDownloadString, d.protocols[5].autoDownloadString);
}

// Random bytes everywhere, with length bytes within their fields and booleans 0 or 1,
// must come back byte for byte: the bytes after each text and reserved1 included.
TEST(ConfigRecordRoundTrip, LoadThenSaveKeepsEveryByte) {
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    std::vector<uint8_t> b(configRecordSize);
    for (auto& byte : b) byte = static_cast<uint8_t>(random());
    for (const Field& f : layout()) {
      // The remainder by room + 1 gives 0 to room, so empty and completely full strings both
      // occur. A larger length byte would be cut to the room and could not come back unchanged.
      if (f.kind == Kind::str) b[f.offset] = static_cast<uint8_t>(random() % (f.room + 1));
      // A bool cannot remember which non-zero byte it was read from, so a 2 would not survive the
      // round trip.
      if (f.kind == Kind::flag) b[f.offset] = static_cast<uint8_t>(random() % 2);
    }
    // Bytes behind a short text are random as well, so the record must keep them through decode
    // and encode although no text field shows them.
    ConfigBytes saved = decodeVector(b).encode();
    ASSERT_TRUE(std::equal(saved.begin(), saved.end(), b.begin())) << "round " << round;
  }
}

TEST(ConfigRecordRoundTrip, ChangedShorterStringKeepsTheFollowingField) {
  ConfigRecord r = ConfigRecord::defaults();
  r.userName = "Alexandra Example";
  r.userCityState = "Springfield";
  ConfigRecord loaded = ConfigRecord::decode(r.encode());
  // The name shrinks from 17 characters to 2 after loading, so the length byte must follow the new
  // text and any kept tail must not reappear in it or move the next field.
  loaded.userName = "Al";
  ConfigRecord again = ConfigRecord::decode(loaded.encode());
  EXPECT_EQ(again.userName, "Al");
  EXPECT_EQ(again.userCityState, "Springfield");
}

TEST(ConfigRecordStrings, LongerTextIsCutToTheFieldsRoom) {
  ConfigRecord r = ConfigRecord::defaults();
  // Written in full, 60 characters would occupy 143 to 202 and overwrite userCityState, whose
  // length byte is at 193.
  r.userName = std::string(60, 'N');
  r.userCityState = "Here";
  r.defaultPhoneFile = "LongPhoneName";  // string[8]
  ConfigBytes b = r.encode();
  EXPECT_EQ(b[142], 50);
  EXPECT_EQ(b[193], 4);  // the next field's length byte is not overwritten
  ConfigRecord back = ConfigRecord::decode(b);
  EXPECT_EQ(back.userName, std::string(50, 'N'));
  EXPECT_EQ(back.userCityState, "Here");
  EXPECT_EQ(back.defaultPhoneFile, "LongPhon");
  EXPECT_EQ(back.soundsOn, true);  // the byte before defaultPhoneFile
  EXPECT_EQ(back.autoBaudChange, true);  // the byte after it
}

TEST(ConfigRecordStrings, LengthByteAboveRoomIsTakenAsRoom) {
  // The non-zero filler makes any byte read beyond a field visible in the result, and it leaves
  // the flags on unless they are cleared below.
  std::vector<uint8_t> b(configRecordSize, 'z');
  b[0] = 4;
  std::memcpy(b.data() + 1, "1.21", 4);
  // Only eight characters belong to this field, at 4966 to 4973. Trusting the 200 would take in
  // autoBaudChange at 4974 and much that follows.
  b[4965] = 200;  // defaultPhoneFile, string[8]
  std::memcpy(b.data() + 4966, "ABCDEFGH", 8);
  b[4974] = 0;  // autoBaudChange off: not part of the string
  // The text area runs from 5440 to 5503, the record's last byte, so following a length of 255
  // would read outside the buffer.
  b[5439] = 255;  // scriptPath, the last field: nothing read past the record
  ConfigRecord r = decodeVector(b);
  EXPECT_EQ(r.defaultPhoneFile, "ABCDEFGH");
  EXPECT_FALSE(r.autoBaudChange);
  EXPECT_EQ(r.scriptPath, std::string(64, 'z'));
  // Saving writes the shortened lengths, so a record with an oversized length byte is corrected
  // and does not come back byte for byte.
  ConfigBytes saved = r.encode();
  EXPECT_EQ(saved[4965], 8);
  EXPECT_EQ(saved[5439], 64);
}

TEST(ConfigRecordVersion, OnlyExactlyOneTwentyOneMatches) {
  struct Case {
    std::vector<uint8_t> field;
    bool matches;
  };
  // The length byte decides how much text counts: with 0 or 3 the version fails although "1.21" is
  // still in the bytes, and with 9 it is limited to 4 and matches.
  const Case cases[] = {
      {{4, '1', '.', '2', '1'}, true},
      {{4, '1', '.', '2', '0'}, false},
      {{0, '1', '.', '2', '1'}, false},  // empty
      {{3, '1', '.', '2', '1'}, false},  // "1.2"
      {{9, '1', '.', '2', '1'}, true},   // length byte above 4 reads as 4
      {{4, '1', ',', '2', '1'}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b(configRecordSize, 0xEE);  // arbitrary bytes after the version
    // Overwrites just the first five bytes, the whole version field. The 0xEE filler behind them
    // must not influence the comparison.
    std::copy(c.field.begin(), c.field.end(), b.begin());
    EXPECT_EQ(decodeVector(b).versionMatches(), c.matches) << int(c.field[0]);
  }
}

TEST(LineControl, Cases) {
  struct Case {
    int data, stop, parity;
    uint8_t expected;
  };
  // The byte is data bits minus 5, plus 4 for a second stop bit, plus 0x08 for parity 1 or 0x18
  // for parity 2. So 7, 1, 2 gives 2 + 0x18 = 0x1A, and 8, 2, 2 gives 3 + 4 + 0x18 = 0x1F.
  const Case cases[] = {
      {8, 1, 0, 0x03}, {7, 1, 2, 0x1A}, {8, 2, 0, 0x07}, {7, 1, 1, 0x0A},
      {7, 2, 2, 0x1E}, {7, 1, 0, 0x02}, {8, 1, 1, 0x0B}, {8, 2, 2, 0x1F},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lineControlByte(c.data, c.stop, c.parity), c.expected) << c.data << c.stop << c.parity;
  // The overload taking a record must use its stored settings; the defaults are 8, 1 and 0, which
  // leaves just the 3 from the data bits.
  EXPECT_EQ(lineControlByte(ConfigRecord::defaults()), 0x03);
}

}  // namespace
}  // namespace dorv
