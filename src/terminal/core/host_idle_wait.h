// How the real program's idle turn waits: asleep until the receiver reports bytes or
// the user types, never spinning. After typing it looks again soon, so a lone Esc
// (decided by a short quiet spell) is not held up by the next long sleep.
#pragma once

#include <functional>

#include "platform/host/host_keys.h"
#include "platform/pc/keyboard.h"
#include "terminal/core/terminal_parts.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {

class HostIdleWait final : public IdleWait {
 public:
  HostIdleWait(HostKeys& keys, int inputFd) : keys_(keys), inputFd_(inputFd) {}

  void attach(SerialDriver& driver, Keyboard& keyboard) {
    driver_ = &driver;
    keyboard_ = &keyboard;
  }
  // Called once when the user's terminal has gone (no more keys can come).
  void setOnInputClosed(std::function<void()> onClosed) { onInputClosed_ = std::move(onClosed); }

  void waitForActivity(int timeoutMillis) override;

 private:
  HostKeys& keys_;
  int inputFd_;
  SerialDriver* driver_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  std::function<void()> onInputClosed_;
  bool inputClosedReported_ = false;
  bool typedLately_ = false;
};

}  // namespace dorv
