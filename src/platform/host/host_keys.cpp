#include "platform/host/host_keys.h"

#include "platform/host/host_signals.h"
#include "platform/pc/scan_codes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace dorv {

HostKeys::Wait HostKeys::waitForInput(int timeoutMillis) {
  if (closed_) {
    // Nothing more can come; a caller that blocks for a key would wait for ever.
    if (timeoutMillis < 0) {
      ::raise(SIGHUP);
      ::poll(nullptr, 0, 1000);  // SIGHUP was caught or ignored: at least do not spin
    }
    return Wait::nothing;
  }
  // A change of size wakes the wait through its pipe too: the signal may come just
  // before the poll starts, when interrupting it is too late.
  pollfd fds[2] = {{inputFd_, POLLIN, 0}, {redrawWakeFd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  int ready = ::poll(fds, count, timeoutMillis);
  if (ready < 0) return errno == EINTR ? Wait::interrupted : Wait::nothing;
  if (ready == 0) return Wait::nothing;
  if (count == 2 && fds[1].revents != 0 && fds[0].revents == 0) {
    drainRedrawWake();
    return Wait::interrupted;
  }
  const pollfd& p = fds[0];
  if (p.revents & POLLIN) {
    char bytes[4096];
    ssize_t n = ::read(inputFd_, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
      lastInputAt_ = clock_.nowMillis();
      return Wait::input;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::interrupted;
  }
  // End of input, hang-up or an error: the terminal is gone.
  closed_ = true;
  return Wait::nothing;
}

std::optional<KeyWord> HostKeys::admit(KeyWord key) const {
  if (!held()) return key;
  if (key == extendedKey(scan::altX)) throw LeaveAtOnce{};
  return std::nullopt;
}

void HostKeys::waitWhileTooSmall() {
  // A bounded wait: a change of size arrives as a signal, which ends the wait early.
  constexpr int recheckMillis = 250;
  display_.refreshDisplay(true);
  // A hang-up or an end asked for by a signal ends the wait too: the program ends.
  while (held() && !closed_ && endSignalled() == 0) {
    while (waitForInput(0) == Wait::input) {
    }
    while (auto key = decoder_.next(false)) admit(*key);
    if (decoder_.hasPending() && clock_.nowMillis() - lastInputAt_ >= escapeWaitMillis) {
      if (auto key = decoder_.next(true)) admit(*key);
    }
    waitForInput(decoder_.hasPending() ? escapeWaitMillis : recheckMillis);
    display_.refreshDisplay(true);
  }
}

std::optional<KeyWord> HostKeys::nextKey(int timeoutMillis) {
  const int64_t start = clock_.nowMillis();
  bool displayUpToDate = false;
  for (;;) {
    Wait drained;
    while ((drained = waitForInput(0)) == Wait::input) {
    }
    if (drained == Wait::interrupted) displayUpToDate = false;
    if (auto key = decoder_.next(false)) {
      if (auto admitted = admit(*key)) return admitted;
      continue;
    }

    const int64_t now = clock_.nowMillis();
    int wait = -1;
    if (decoder_.hasPending()) {
      // A sequence that could still grow: more bytes or a quiet spell decide it.
      const int64_t quiet = now - lastInputAt_;
      if (quiet >= escapeWaitMillis || closed_) {
        if (auto key = decoder_.next(true)) {
          if (auto admitted = admit(*key)) return admitted;
        }
        continue;
      }
      wait = static_cast<int>(escapeWaitMillis - quiet);
    }
    if (timeoutMillis >= 0) {
      const int64_t left = start + timeoutMillis - now;
      if (left <= 0) return std::nullopt;
      wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
    }
    if (!displayUpToDate && !decoder_.hasPending()) {
      display_.refreshDisplay(true);
      displayUpToDate = true;
    }
    if (waitForInput(wait) == Wait::interrupted) displayUpToDate = false;  // a resize, perhaps
  }
}

void HostKeys::discardTyped() {
  ::tcflush(inputFd_, TCIFLUSH);
  while (waitForInput(0) == Wait::input) {
  }
  decoder_.clear();
}

}  // namespace dorv
