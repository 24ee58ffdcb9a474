// What the driver shows the user: the break notice and the one-time note that a byte
// could not be sent. The terminal wires these to its windows; by default nothing shows.
#pragma once

namespace dorv {

class DriverNotices {
 public:
  virtual ~DriverNotices() = default;
  // Around the break: the "[ BREAK SIGNAL ]" window with "Sending Break Signal...".
  virtual void breakStarted() {}
  virtual void breakEnded() {}
  // sendByte dropped a byte after the line stayed blocked for 10 seconds; called once
  // for each stretch of blocking.
  virtual void sendTimedOut() {}
  // A further byte was dropped while the line stayed blocked, without a wait of its
  // own; called once for each stretch of blocking, so typed keys are never lost unseen.
  virtual void typedBytesDropped() {}
};

}  // namespace dorv
