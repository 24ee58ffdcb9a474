// The driver's notices drawn with the window library: the break notice and the error
// box for a byte the line would not take.
#pragma once

#include <memory>

#include "shared/window/window_library.h"
#include "terminal/serial/driver_notices.h"

namespace dorv {

class WindowNotices final : public DriverNotices {
 public:
  static constexpr const char* sendTimedOutText = "Serial Port Blocked - Byte Not Sent";
  static constexpr const char* typedBytesDroppedText = "Port Still Blocked - Typed Keys Not Sent";

  explicit WindowNotices(WindowLibrary& windows) : windows_(windows) {}

  void breakStarted() override;
  void breakEnded() override;
  void sendTimedOut() override;
  void typedBytesDropped() override;

 private:
  WindowLibrary& windows_;
  std::unique_ptr<PopupWindow> breakWindow_;
};

}  // namespace dorv
