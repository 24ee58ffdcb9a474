// A configuration record in which every field differs from its default, and the bytes
// after every string's text and in the reserved field hold a pattern: the record a
// load-then-save must give back byte for byte.
#pragma once

#include <string>

#include "shared/config/config_record.h"

namespace dorv::testing {

inline ConfigBytes changedRecordBytes() {
  ConfigRecord r = ConfigRecord::defaults();
  // Every byte of the block starts as a pattern, so the room after each text is not 0.
  for (std::size_t k = 0; k < r.image.size(); ++k) r.image[k] = static_cast<uint8_t>(0x41 + k % 23);
  r.comPort = 3;
  r.dataBits = 7;
  r.stopBits = 2;
  r.parity = 2;
  r.baudRate = 9600;
  r.checkSnow = true;
  r.imageFileName = "shots/board.img";
  r.bbsDataPath = "/srv/boards";
  r.userName = "Ada Caller";
  r.userCityState = "Springfield - IL";
  r.userAddress = "12 Modem Lane";
  r.userVoicePhone = "555-0199";
  r.reserved1 = 0x12345678;
  r.hotKeyLetters = {'K', 'Z'};
  r.hotKeyCommands = {"editor notes.txt", "/bin/date"};
  for (std::size_t k = 0; k < protocolCount; ++k) {
    const std::string n = std::to_string(k + 1);
    r.protocols[k] = {"Proto" + n, "/usr/bin/sz" + n, "up " + n, "down " + n, "^X" + n};
  }
  r.modemHangUpString = "+++ATH";
  r.modemInitString = "AT&F^M";
  r.modemAnswerString = "ATA^M";
  r.windowColor = 14;
  r.windowBackground = 1;
  r.frameColor = 11;
  r.frameBackground = 2;
  r.headerColor = 13;
  r.headerBackground = 3;
  r.shadowColor = 4;
  r.shadowBackground = 5;
  r.selectColor = 1;
  r.selectBackground = 6;
  r.capitalColor = 28;
  r.shadowOn = false;
  r.dialPrefix = "ATDT";
  r.dialSuffix = "~^M";
  r.dialCancelString = "ATH^M";
  r.connectStrings = {"C300", "C1200", "C2400", "C4800", "C9600"};
  r.noConnectStrings = {"N1", "N2", "N3", "N4", "N5", "N6"};
  r.dialTime = 60;
  r.redialPause = 10;
  r.phoneDirPath = "phones";
  r.soundsOn = false;
  r.defaultPhoneFile = "Mine";
  r.autoBaudChange = false;
  r.captureOn = true;
  r.captureFileName = "cap.txt";
  r.defaultTagSize = 5;
  r.suppressColor = true;
  r.autoDownloads = false;
  r.chatStrings = {"Chat A", "Chat B", "Chat C", "Chat D"};
  r.logFileName = "/var/log/dorv.log";
  r.logOn = false;
  r.printerCapture = 2;
  r.swapScheme = 4;
  r.desqViewAware = true;
  r.translateIncoming = true;
  r.translateOutgoing = true;
  r.scriptPath = "scripts";
  return r.encode();
}

}  // namespace dorv::testing
