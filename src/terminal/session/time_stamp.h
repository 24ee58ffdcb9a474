// The time stamps put before each received line, in local time to the millisecond: the
// capture file's with the date, "[27-01-02 08:24:34.123] ", the screen's with the time
// only, "[08:24:34.123] ".
#pragma once

#include <string>

#include "platform/pc/clock.h"

namespace dorv {

std::string captureTimeStamp(const LocalTimeMillis& at);
std::string screenTimeStamp(const LocalTimeMillis& at);

}  // namespace dorv
