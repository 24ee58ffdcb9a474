#include "platform/pc/clock.h"

#include <chrono>
#include <thread>

namespace dorv {

int64_t SystemClock::nowMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMillis(int64_t millis) {
  if (millis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(millis));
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
