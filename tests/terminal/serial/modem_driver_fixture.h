// The built-in modem behind the serial driver, as a test drives it: it types to the
// modem, moves the modem's clock on, and waits in real time, within bounds, for what
// the modem sends back.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "stepped_clock.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {

struct ModemDriverFixture : ::testing::Test {
  SteppedClock clock;
  std::unique_ptr<SerialDriver> driver;

  void TearDown() override { driver.reset(); }
  void type(std::string_view text) {
    for (char c : text) driver->sendByte(static_cast<uint8_t>(c));
    driver->flushOutput();
  }
  // Time passes on the modem's clock; the receiver is told, so that it looks at its
  // timers again.
  void pass(int64_t millis) {
    clock.advance(millis);
    driver->line()->interruptReceive();
  }
  // Waits in real time, up to millis, for a received byte.
  bool waitForByte(int millis) {
    if (driver->byteAvailable()) return true;
    if (driver->armWake()) {
      pollfd p{driver->wakeFd(), POLLIN, 0};
      ::poll(&p, 1, millis);
    }
    driver->disarmWake();
    return driver->byteAvailable();
  }
};

}  // namespace dorv
