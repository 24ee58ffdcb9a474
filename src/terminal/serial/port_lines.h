// What each port is, from dorvterm.ports: the built-in modem or a serial device.
#pragma once

#include "platform/pc/clock.h"
#include "platform/pc/ports_file.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {

LineFactory portLines(Clock& clock, const PortsConfig& ports);

}  // namespace dorv
