// The line-settings editor both programs show: five lines of port, speed, data bits,
// stop bits and parity in the current window, the current values in the hot-letter
// colour, a marker on the line being changed, Up and Down to move, Right and Left to
// step the value, Esc to end. A value loaded from a file that is none of the choices
// steps to the nearest choice in the key's direction.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/config/config_record.h"
#include "shared/window/window_library.h"

namespace dorv {

enum class LineSetting { port = 1, speed, dataBits, stopBits, parity };
inline constexpr int lineSettingCount = 5;

// One step of a line setting: forward for Right, backward for Left.
void stepLineSetting(ConfigRecord& settings, LineSetting line, bool forward);

// Runs the editor in the current window until Esc, changing only the five line fields
// of settings. escHelp is the second help line, what Esc does.
void editLineSettings(WindowLibrary& windows, ConfigRecord& settings, std::string_view escHelp);

}  // namespace dorv
