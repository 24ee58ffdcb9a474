// The configured line settings as taken at start-up and after each run of the
// configuration program; new directory entries and manual dials start from them, and
// what dialing changes in the configuration record does not reach them.
#pragma once

#include <cstdint>

namespace dorv {

struct DefaultLineSettings {
  int16_t baudRate = 0;
  uint8_t parity = 0;  // 0 none, 1 odd, 2 even
  uint8_t stopBits = 0;
  uint8_t dataBits = 0;
  bool autoBaudChange = false;
};

}  // namespace dorv
