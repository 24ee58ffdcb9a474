/*
 * Starts a Screen as blanks in attribute 0x07, two bytes a cell.
 */
#include "platform/pc/screen.h"

namespace dorv {

Screen::Screen() {
  for (std::size_t i = 0; i < videoBuffer.size(); i += 2) {
    videoBuffer[i] = ' ';
    videoBuffer[i + 1] = 0x07;
  }
}

}  // namespace dorv
