#include "platform/pc/clock.h"

#include <cerrno>
#include <chrono>

namespace dorv {

int64_t SystemClock::nowMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMillis(int64_t millis) {
  if (millis <= 0 || ending()) return;
  timespec until{};
  ::clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += static_cast<time_t>(millis / 1000);
  until.tv_nsec += static_cast<long>(millis % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_nsec -= 1000000000L;
    ++until.tv_sec;
  }
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (ending()) return;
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

std::tm VirtualClock::localTime() const {
  std::tm t = start_;
  t.tm_sec += static_cast<int>(now_ / 1000);
  t.tm_isdst = 0;
  timegm(&t);  // normalises the fields
  return t;
}

}  // namespace dorv
