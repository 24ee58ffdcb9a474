/*
 * Converts the configuration record between its fields and its fixed block of bytes. visitFields
 * names each field with its offset and hands it to a visitor: Decoder copies from bytes to field,
 * Encoder from field to bytes. Both directions thus follow the same layout, and a changed offset
 * or room takes effect in both. The record also carries the block it was decoded from, which
 * encode uses as the background for the fields. The file further supplies the default settings and
 * computes the serial line-control value.
 */
#include "shared/config/config_record.h"

#include <algorithm>

namespace dorv {
namespace {

// Walks every field of the record with its offset, in file order. The decoder and the
// encoder share this one list, so the layout is written down once.
template <typename Record, typename Visitor>
void visitFields(Record& r, Visitor& v) {
  // For str the number after the offset is the room for text, without the length byte in front.
  // This field therefore takes 4 + 1 bytes, 0 to 4, and the next one starts at 5.
  v.str(0, 4, r.version);
  v.u8(5, r.comPort);
  v.u8(6, r.dataBits);
  v.u8(7, r.stopBits);
  v.u8(8, r.parity);
  v.i16(9, r.baudRate);
  v.flag(11, r.checkSnow);
  v.str(12, 64, r.imageFileName);
  v.str(77, 64, r.bbsDataPath);
  v.str(142, 50, r.userName);
  v.str(193, 50, r.userCityState);
  v.str(244, 50, r.userAddress);
  v.str(295, 50, r.userVoicePhone);
  v.i32(346, r.reserved1);
  for (std::size_t k = 0; k < hotKeyCount; ++k) v.u8(350 + k, r.hotKeyLetters[k]);
  // 255 characters is the largest room a one-byte length can describe; with that byte each command
  // takes 256.
  for (std::size_t k = 0; k < hotKeyCount; ++k) v.str(352 + k * 256, 255, r.hotKeyCommands[k]);
  for (std::size_t k = 0; k < protocolCount; ++k) {
    auto& p = r.protocols[k];
    // Entry k = 2 starts at 864 + 2 * 434 = 1732, so its upload command has its length byte at
    // 1732 + 145 = 1877. The eighth entry ends just before 4336, where the modem strings begin.
    std::size_t base = 864 + k * protocolEntrySize;
    v.str(base + 0, 15, p.name);
    v.str(base + 16, 128, p.execFile);
    v.str(base + 145, 128, p.uploadCommand);
    v.str(base + 274, 128, p.downloadCommand);
    v.str(base + 403, 30, p.autoDownloadString);
  }
  v.str(4336, 60, r.modemHangUpString);
  v.str(4397, 60, r.modemInitString);
  v.str(4458, 60, r.modemAnswerString);
  v.u8(4519, r.windowColor);
  v.u8(4520, r.windowBackground);
  v.u8(4521, r.frameColor);
  v.u8(4522, r.frameBackground);
  v.u8(4523, r.headerColor);
  v.u8(4524, r.headerBackground);
  v.u8(4525, r.shadowColor);
  v.u8(4526, r.shadowBackground);
  v.u8(4527, r.selectColor);
  v.u8(4528, r.selectBackground);
  v.u8(4529, r.capitalColor);
  v.flag(4530, r.shadowOn);
  v.str(4531, 25, r.dialPrefix);
  v.str(4557, 25, r.dialSuffix);
  v.str(4583, 25, r.dialCancelString);
  for (std::size_t k = 0; k < connectStringCount; ++k) v.str(4609 + k * 26, 25, r.connectStrings[k]);
  for (std::size_t k = 0; k < noConnectStringCount; ++k) v.str(4739 + k * 26, 25, r.noConnectStrings[k]);
  v.i16(4895, r.dialTime);
  v.i16(4897, r.redialPause);
  v.str(4899, 64, r.phoneDirPath);
  v.flag(4964, r.soundsOn);
  v.str(4965, 8, r.defaultPhoneFile);
  v.flag(4974, r.autoBaudChange);
  v.flag(4975, r.captureOn);
  v.str(4976, 64, r.captureFileName);
  v.u8(5041, r.defaultTagSize);
  v.flag(5042, r.suppressColor);
  v.flag(5043, r.autoDownloads);
  for (std::size_t k = 0; k < chatStringCount; ++k) v.str(5044 + k * 81, 80, r.chatStrings[k]);
  v.str(5368, 64, r.logFileName);
  v.flag(5433, r.logOn);
  v.u8(5434, r.printerCapture);
  v.u8(5435, r.swapScheme);
  v.flag(5436, r.desqViewAware);
  v.flag(5437, r.translateIncoming);
  v.flag(5438, r.translateOutgoing);
  v.str(5439, 64, r.scriptPath);
  static_assert(5439 + 65 == configRecordSize, "the fields cover the record without a gap");
}

// Visitor that fills the fields. Its methods take the field by reference, so visitFields must be
// given a record that is not const.
struct Decoder {
  std::span<const uint8_t, configRecordSize> b;

  void u8(std::size_t at, uint8_t& out) { out = b[at]; }
  void flag(std::size_t at, bool& out) { out = b[at] != 0; }
  void i16(std::size_t at, int16_t& out) {
    // Low byte first: the bytes B0 04 give 0x04B0, which is 1200. Going through uint16_t lets
    // values from 0x8000 up come out negative.
    out = static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
  }
  void i32(std::size_t at, int32_t& out) {
    // Each byte is widened to unsigned before its shift, so the top byte never moves into the sign
    // bit of an int.
    uint32_t u = uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
                 (uint32_t{b[at + 3]} << 24);
    out = static_cast<int32_t>(u);
  }
  void str(std::size_t at, std::size_t room, std::string& out) {
    // The limit keeps a damaged length byte from pulling the following fields into the string.
    std::size_t length = std::min<std::size_t>(b[at], room);
    out.assign(reinterpret_cast<const char*>(b.data() + at + 1), length);
  }
};

// Visitor that writes the fields into the block it refers to. It takes values or const references,
// so it also works on a const record.
struct Encoder {
  ConfigBytes& b;

  void u8(std::size_t at, uint8_t value) { b[at] = value; }
  // Any non-zero byte was read as on, but on is written back as 1, so a load and save can change
  // such a byte.
  void flag(std::size_t at, bool value) { b[at] = value ? 1 : 0; }
  void i16(std::size_t at, int16_t value) {
    auto u = static_cast<uint16_t>(value);
    b[at] = static_cast<uint8_t>(u & 0xFF);
    b[at + 1] = static_cast<uint8_t>(u >> 8);
  }
  void i32(std::size_t at, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
  }
  void str(std::size_t at, std::size_t room, const std::string& value) {
    std::size_t length = std::min(value.size(), room);
    b[at] = static_cast<uint8_t>(length);
    // Only `length` bytes are written, with no padding. When "ATDT" is replaced by "AT", the
    // length becomes 2 and the old "DT" stays behind the text.
    std::copy_n(reinterpret_cast<const uint8_t*>(value.data()), length, b.begin() + static_cast<std::ptrdiff_t>(at + 1));
  }
};

}  // namespace

// Fields not set here, such as the user's details and the paths, stay empty, and so do the last
// two protocol entries, which marks them as unused slots. The image stays all zeros, so the first
// save has zeros behind each string.
ConfigRecord ConfigRecord::defaults() {
  ConfigRecord r;
  r.version = std::string(configVersion);
  r.comPort = 1;
  r.dataBits = 8;
  r.stopBits = 1;
  r.parity = 0;
  r.baudRate = 1200;
  r.checkSnow = false;
  r.imageFileName = "Dorvane.Img";
  r.reserved1 = 0;
  r.hotKeyLetters = {0, 0};
  r.protocols[0] = {"Xmodem", "DSZ.COM", "sx", "restrict rx", ""};
  r.protocols[1] = {"True Ymodem", "DSZ.COM", "sb", "restrict rb", ""};
  r.protocols[2] = {"Ymodem", "DSZ.COM", "sb -k", "restrict rb -k", ""};
  r.protocols[3] = {"Zmodem", "DSZ.COM", "sz", "rz", "**^XB00"};
  r.protocols[4] = {"Puma", "PUMA.EXE", "S", "R", "^V^H^V^H^VPuma^V^H^V^H"};
  r.protocols[5] = {"BiModem", "BIMODEM.BAT", "", "", std::string(biModemAutoDownload)};
  r.modemHangUpString = "~~~+++~~~ATH0^M";
  r.modemInitString = "ATZ^M";
  r.modemAnswerString = "AT S0=1^M";
  r.windowColor = 7;
  r.windowBackground = 0;
  r.frameColor = 15;
  r.frameBackground = 0;
  r.headerColor = 7;
  r.headerBackground = 0;
  r.shadowColor = 8;
  r.shadowBackground = 0;
  r.selectColor = 0;
  r.selectBackground = 7;
  r.capitalColor = 15;
  r.shadowOn = true;
  r.dialPrefix = "ATDP";
  r.dialSuffix = "^M";
  r.dialCancelString = "^M";
  r.connectStrings = {"CONNECT 300^M", "CONNECT 1200", "CONNECT 2400", "CONNECT 4800", "CONNECT 9600"};
  r.noConnectStrings = {"BUSY", "NO DIALTONE", "NO CARRIER", "VOICE", "TIMEOUT", ""};
  r.dialTime = 35;
  r.redialPause = 3;
  r.soundsOn = true;
  r.defaultPhoneFile = "DorvTerm";
  r.autoBaudChange = true;
  r.captureOn = false;
  r.captureFileName = "Dorvane.Cap";
  r.defaultTagSize = 12;
  r.suppressColor = false;
  r.autoDownloads = true;
  r.chatStrings = {"SysOp Chat Mode", "Sysop breaking in for a chat", "", ""};
  r.logFileName = "Dorvane.Log";
  r.logOn = true;
  r.printerCapture = 0;
  r.swapScheme = 0;
  r.desqViewAware = false;
  r.translateIncoming = false;
  r.translateOutgoing = false;
  return r;
}

ConfigRecord ConfigRecord::decode(std::span<const uint8_t, configRecordSize> bytes) {
  ConfigRecord r;
  Decoder decoder{bytes};
  visitFields(r, decoder);
  // Keeps the raw block as well, because the fields don't hold the bytes behind each string's
  // text.
  std::copy(bytes.begin(), bytes.end(), r.image.begin());
  return r;
}

ConfigBytes ConfigRecord::encode() const {
  // The order matters: the old block is copied first and the fields go over it. It is a copy, so
  // encoding leaves the record itself unchanged.
  ConfigBytes bytes = image;
  Encoder encoder{bytes};
  visitFields(*this, encoder);
  return bytes;
}

// Adds up independent bit groups: 8 data bits, 1 stop bit and no parity give 3; 7 data bits, 2
// stop bits and even parity give 2 + 4 + 0x18 = 0x1E. A setting that matches none of the tests
// adds nothing.
uint8_t lineControlByte(int dataBits, int stopBits, int parity) {
  int value = 0;
  if (dataBits == 7) value += 2;
  if (dataBits == 8) value += 3;
  if (stopBits == 2) value += 4;
  if (parity == 1) value += 0x08;
  if (parity == 2) value += 0x18;
  return static_cast<uint8_t>(value);
}

}  // namespace dorv
