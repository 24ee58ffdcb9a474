/*
 * Makes the line for a COM port, the modem or a device as configured.
 */
#include "terminal/serial/port_lines.h"

#include "terminal/serial/serial_device.h"
#include "terminal/serial/telnet_modem.h"

namespace dorv {

LineFactory portLines(Clock& clock, const PortsConfig& ports) {
  // ports is copied, but clock is captured by reference and must outlive the factory.
  return [&clock, ports](int port) -> std::unique_ptr<Line> {
    if (port < 1 || port > 4) return nullptr;
    if (ports.isModem(port)) return std::make_unique<TelnetModem>(clock, ports);
    return std::make_unique<SerialDevice>(clock, ports.com[static_cast<size_t>(port - 1)], ports.options(port).reopen);
  };
}

}  // namespace dorv
