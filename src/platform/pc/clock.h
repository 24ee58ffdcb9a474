// Everything that waits goes through a Clock, so a test can run on a virtual clock that
// advances without sleeping. A tick is 55 ms, as the PC's timer gave it.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace dorv {

inline constexpr int64_t tickMillis = 55;

// Local date and time with the milliseconds of the second, for time stamps.
struct LocalTimeMillis {
  std::tm time{};
  int millis = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic milliseconds since some fixed start.
  virtual int64_t nowMillis() const = 0;
  // Sleeps without spinning; the virtual clock only advances.
  virtual void sleepMillis(int64_t millis) = 0;
  // Local date and time, for log lines and the clock on the status line.
  virtual std::tm localTime() const = 0;
  // Sleeps until the descriptor is readable or millis have passed; true when it is
  // readable. A signal cuts the wait short.
  virtual bool waitReadable(int fd, int64_t millis);
  // The same, to the millisecond; a clock that cannot tell says 0 milliseconds.
  virtual LocalTimeMillis localTimeMillis() const { return {localTime(), 0}; }

  int64_t ticks() const { return nowMillis() / tickMillis; }
  void waitTicks(int64_t n) { sleepMillis(n * tickMillis); }
};

class SystemClock final : public Clock {
 public:
  int64_t nowMillis() const override;
  // Once endWaitsWhenReadable's descriptor is readable no sleep waits, and one that
  // has begun ends then, so a program asked to end is not held by a pause (a script's
  // delay, the "~" of a modem string). The descriptor is made readable by a signal
  // handler, on whichever thread the signal comes.
  void sleepMillis(int64_t millis) override;
  std::tm localTime() const override;
  LocalTimeMillis localTimeMillis() const override;

  void endWaitsWhenReadable(int fd) { endFd_ = fd; }

 private:
  int endFd_ = -1;
};

// Starts at 0 ms and a fixed local time (2000-01-01 00:00:00 unless set); advances only
// when a wait asks it to or a test calls advance(). Its time may be read from any
// thread; it is advanced from one.
class VirtualClock final : public Clock {
 public:
  int64_t nowMillis() const override { return now_.load(std::memory_order_acquire); }
  // After each step forward the parts that keep time by this clock (a test's line) are
  // told, on the advancing thread, so that what fell due has happened when it returns.
  void sleepMillis(int64_t millis) override;
  std::tm localTime() const override;
  // Looks at the descriptor after each tick of virtual time, so a wait ends within a
  // tick of what the parts told made it readable.
  bool waitReadable(int fd, int64_t millis) override;
  LocalTimeMillis localTimeMillis() const override { return {localTime(), static_cast<int>(nowMillis() % 1000)}; }

  void advance(int64_t millis) { sleepMillis(millis); }
  void setLocalStart(const std::tm& start) { start_ = start; }

  // Called after every advance; one listener a key, removed by the same key.
  void addListener(const void* key, std::function<void()> advanced);
  void removeListener(const void* key);

 private:
  std::atomic<int64_t> now_{0};
  std::vector<std::pair<const void*, std::function<void()>>> listeners_;
  std::tm start_{0, 0, 0, 1, 0, 100, 6, 0, 0, 0, nullptr};
};

}  // namespace dorv
