// What the serial driver tells the user, in the terminal's windows: the break notice
// (brought to the display at once, as the break holds the loop) and the one-time error
// box for a byte the line would not take; and, from the main loop, the notice that a
// port's device went away or came back, shown for about a second as the toggles are.
#pragma once

#include "shared/window/window_library.h"
#include "terminal/serial/driver_notices.h"

namespace dorv {

class LineNotices final : public DriverNotices {
 public:
  static constexpr const char* sendTimedOutText = "The line took no byte for 10 seconds";
  static constexpr const char* typedBytesDroppedText = "Port Still Blocked - Typed Keys Not Sent";

  explicit LineNotices(WindowLibrary& windows) : windows_(windows) {}

  void breakStarted() override;
  void breakEnded() override;
  void sendTimedOut() override;
  void typedBytesDropped() override;

  static constexpr int deviceNoticeTicks = 18;
  // "[ SERIAL DEVICE ]" with "COMn Device" and "Gone" or "Back".
  void deviceGone(int port) { deviceNotice(port, "Gone"); }
  void deviceBack(int port) { deviceNotice(port, "Back"); }

 private:
  void deviceNotice(int port, std::string_view state);

  WindowLibrary& windows_;
  bool breakShown_ = false;
};

}  // namespace dorv
