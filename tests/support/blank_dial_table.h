// A dialing directory whose entries are all blank, as a new phone file holds them, on
// lines of the given speed (no parity, one stop bit, eight data bits).
#pragma once

#include <cstdint>

#include "terminal/dialing/dial_table.h"

namespace dorv::test {

inline DialTable blankDialTable(int16_t baudRate = 1200) {
  DialTable table;
  for (int n = 1; n <= dialLimit; ++n) table.entry(n) = DialEntry::blank(DefaultLineSettings{baudRate, 0, 1, 8, false});
  return table;
}

}  // namespace dorv::test
