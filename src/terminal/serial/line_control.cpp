/*
 * Maps a configured speed onto one the port runs at, and splits a line-control value into the
 * separate settings fields.
 */
#include "terminal/serial/line_control.h"

namespace dorv {

uint16_t portSpeed(uint16_t configuredSpeed) {
  switch (configuredSpeed) {
    case 300:
    case 1200:
    case 2400:
    case 4800:
      return configuredSpeed;
    default:
      return 9600;
  }
}

void applyLineControl(uint8_t lineControl, uint16_t speed, LineSettings& settings) {
  if (speed != 0) settings.baudRate = speed;
  switch (lineControl & 0x03) {
    case 2:
      settings.dataBits = 7;
      break;
    case 3:
      settings.dataBits = 8;
      break;
    default:
      break;
  }
  settings.stopBits = (lineControl & 0x04) ? 2 : 1;
  // Even parity needs both bits: 1Bh gives 8 data bits, 1 stop bit and parity 2, while bit 4 alone
  // counts as none.
  switch (lineControl & 0x18) {
    case 0x08:
      settings.parity = 1;
      break;
    case 0x18:
      settings.parity = 2;
      break;
    default:
      settings.parity = 0;
      break;
  }
}

}  // namespace dorv
