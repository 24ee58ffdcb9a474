/*
 * Real waiting sleeps in poll against a monotonic deadline, so a second descriptor can end it
 * early. Virtual waiting adds to an atomic counter and then calls the listeners in the order they
 * were added. The virtual descriptor wait is built from such steps, which gives listeners the
 * chance to make the descriptor readable.
 */
#include "platform/pc/clock.h"

#include <poll.h>

#include <algorithm>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace dorv {

int64_t SystemClock::nowMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMillis(int64_t millis) {
  if (millis <= 0) return;
  const int64_t until = nowMillis() + millis;
  // What is left is worked out from the deadline on each pass, so a signal (EINTR) or the end of a
  // 60-second slice does not change the total sleep. The slice also keeps the timeout within
  // poll's int.
  for (int64_t left = millis; left > 0; left = until - nowMillis()) {
    if (endFd_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(left));
      return;
    }
    pollfd end{endFd_, POLLIN, 0};
    const int ready = ::poll(&end, 1, static_cast<int>(std::min<int64_t>(left, 60'000)));
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(left));  // nothing to wait on
      return;
    }
  }
}

std::tm SystemClock::localTime() const {
  std::time_t now = std::time(nullptr);
  std::tm result{};
  localtime_r(&now, &result);
  return result;
}

LocalTimeMillis SystemClock::localTimeMillis() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  LocalTimeMillis result;
  localtime_r(&seconds, &result.time);
  result.millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return result;
}

bool Clock::waitReadable(int fd, int64_t millis) {
  pollfd p{fd, POLLIN, 0};
  // A negative time becomes 0, because poll would take it as waiting without limit.
  return ::poll(&p, 1, static_cast<int>(std::clamp<int64_t>(millis, 0, INT32_MAX))) > 0;
}

void VirtualClock::sleepMillis(int64_t millis) {
  if (millis <= 0) return;
  now_.fetch_add(millis, std::memory_order_acq_rel);
  for (auto& listener : listeners_) listener.second();
}

bool VirtualClock::waitReadable(int fd, int64_t millis) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    if (::poll(&p, 1, 0) > 0) return true;
    if (millis <= 0) return false;
    // A wait of 120 ms goes in steps of 55, 55 and 10.
    const int64_t step = std::min(millis, tickMillis);
    sleepMillis(step);
    millis -= step;
  }
}

void VirtualClock::addListener(const void* key, std::function<void()> advanced) {
  listeners_.emplace_back(key, std::move(advanced));
}

void VirtualClock::removeListener(const void* key) {
  std::erase_if(listeners_, [key](const auto& listener) { return listener.first == key; });
}

std::tm VirtualClock::localTime() const {
  std::tm t = start_;
  // After 3,661,000 ms this adds 3661 seconds, which timegm carries into 1 hour, 1 minute and 1
  // second; it reckons in UTC, so the machine's time zone has no effect.
  t.tm_sec += static_cast<int>(nowMillis() / 1000);
  t.tm_isdst = 0;
  timegm(&t);  // normalises the fields
  return t;
}

}  // namespace dorv
