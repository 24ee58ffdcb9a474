// The line settings of the "[ MODEM SET UP ]" screen and how Right and Left step
// through their values. A value loaded from a file that is none of the choices steps to
// the nearest choice in the key's direction.
#pragma once

#include <cstdint>

#include "shared/config/config_record.h"

namespace dorv {

enum class LineSetting { port = 1, speed, dataBits, stopBits, parity };
inline constexpr int lineSettingCount = 5;

// One step of a line setting: forward for Right, backward for Left.
void stepLineSetting(ConfigRecord& state, LineSetting line, bool forward);

}  // namespace dorv
