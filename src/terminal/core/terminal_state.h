// The terminal's shared run-time state: owned by the main loop, read and changed by the
// subsystems it calls. One instance lives in the terminal's context; the fields start
// at the values the loop gives them before its first turn.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/screen.h"

namespace dorv {

inline constexpr int autoDownloadWatcherCount = 8;  // one per protocol
inline constexpr int chatWatcherCount = 4;          // one per chat string
inline constexpr uint8_t noScanCode = 255;          // lastScanCode when no key was read

struct TerminalState {
  bool online = false;         // carrier present at the last poll
  bool exitRequested = false;  // the loop ends after the turn that sets it
  std::string bbsName;         // up to 8 characters; empty = fast menus off
  std::string bbsBasePath;     // up to 255: directory plus bbsName, no extension
  std::string entryPassword;   // up to 15: password of the last dialled entry
  bool localEcho = false;
  bool doorwayMode = false;
  uint8_t typedChar = 32;    // key character read in this turn
  uint8_t lastScanCode = 0;  // scan code read in this turn; noScanCode = no key
  uint8_t rxByte = 0;        // the received byte being processed
  // Set by the screen writer when rxByte was displayed as a character, and which.
  bool charShown = false;
  uint8_t shownChar = 0;
  bool screenCleared = false;  // set by the screen writer when it cleared the screen
  // False after a full stored screen, so the next erase-display request is swallowed.
  bool clearAllowed = true;
  bool commandLineDialDone = false;
  bool desqViewPresent = false;
  VideoBuffer* videoBuffer = nullptr;  // where screen images are copied to and from
  uint16_t carrierPollCount = 498;     // so the first poll comes in the second turn
  uint16_t clockRefreshCount = 0;
  // Position (from 1) of the next expected character of each watched string.
  std::array<uint8_t, autoDownloadWatcherCount> autoMatchPos = {1, 1, 1, 1, 1, 1, 1, 1};
  std::array<uint8_t, chatWatcherCount> chatMatchPos = {1, 1, 1, 1};
};

// The configured line settings as taken at start-up and after each run of the
// configuration program; new directory entries and manual dials start from them.
struct DefaultLineSettings {
  int16_t baudRate = 0;
  uint8_t parity = 0;  // 0 none, 1 odd, 2 even
  uint8_t stopBits = 0;
  uint8_t dataBits = 0;
  bool autoBaudChange = false;
};

}  // namespace dorv
