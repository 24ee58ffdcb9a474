// The port's speed table and the line-control value's fields.
#pragma once

#include <cstdint>

namespace dorv {

// The speeds the port runs at; any other configured speed runs at 9600.
uint16_t portSpeed(uint16_t configuredSpeed);

// What the read-back writes into the configuration; fields the line-control value
// does not settle keep their values.
struct LineSettings {
  uint16_t baudRate = 0;
  uint8_t dataBits = 8;
  uint8_t stopBits = 1;
  uint8_t parity = 0;  // 0 none, 1 odd, 2 even
};

// Applies a line-control value and speed to settings as the read-back does: word
// length 2 gives 7 data bits and 3 gives 8 (others leave dataBits), bit 2 the stop
// bits, bits 3-4 the parity; a speed of 0 leaves baudRate.
void applyLineControl(uint8_t lineControl, uint16_t speed, LineSettings& settings);

}  // namespace dorv
