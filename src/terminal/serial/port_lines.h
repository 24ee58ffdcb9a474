// What each port is, from dorvterm.ports: the built-in modem or a serial device.
#pragma once

#include "platform/clock.h"
#include "platform/ports_file.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {

LineFactory portLines(Clock& clock, const PortsConfig& ports);

}  // namespace dorv
