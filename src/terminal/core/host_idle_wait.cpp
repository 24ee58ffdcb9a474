#include "terminal/core/host_idle_wait.h"

#include <poll.h>

#include <algorithm>

namespace dorv {

void HostIdleWait::waitForActivity(int timeoutMillis) {
  if (!driver_ || !keyboard_) return;
  if (keyboard_->keyPressed()) return;
  // In a stream the next bytes are usually microseconds away: look a little first.
  for (int i = 0; i < 2000; ++i) {
    if (driver_->byteAvailable()) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  bool watchInput = !keys_.inputClosed();
  if (!watchInput && !inputClosedReported_) {
    inputClosedReported_ = true;
    if (onInputClosed_) onInputClosed_();
    return;
  }
  if (typedLately_) timeoutMillis = std::min(timeoutMillis, HostKeys::escapeWaitMillis + 5);
  if (!driver_->armWake()) return;  // a byte came meanwhile
  pollfd fds[2] = {{driver_->wakeFd(), POLLIN, 0}, {inputFd_, POLLIN, 0}};
  const int ready = ::poll(fds, watchInput ? 2 : 1, timeoutMillis);
  driver_->disarmWake();
  typedLately_ = ready > 0 && watchInput && fds[1].revents != 0;
}

}  // namespace dorv
