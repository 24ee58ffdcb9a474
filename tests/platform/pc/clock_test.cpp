#include "platform/pc/clock.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace dorv {
namespace {

// The descriptor that says the program is ending: a pipe, written to once.
struct EndPipe {
  EndPipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~EndPipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void end() const { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
  int fds[2] = {-1, -1};
};

// Once the program is ending no sleep waits: an hour's sleep returns (a clock that
// slept it would hold the test past its time limit).
TEST(SystemClock, NoSleepWaitsOnceTheProgramIsEnding) {
  EndPipe ending;
  ending.end();
  SystemClock clock;
  clock.endWaitsWhenReadable(ending.fds[0]);
  const int64_t before = clock.nowMillis();
  clock.sleepMillis(3'600'000);
  clock.waitTicks(65'535);
  EXPECT_LT(clock.nowMillis() - before, 3'600'000);
}

// The end, told from another thread (where a signal may come), cuts short a sleep
// that has begun.
TEST(SystemClock, AnEndToldOnAnotherThreadCutsASleepShort) {
  EndPipe ending;
  SystemClock clock;
  clock.endWaitsWhenReadable(ending.fds[0]);
  std::thread teller([&] { ending.end(); });
  const int64_t start = clock.nowMillis();
  clock.sleepMillis(3'600'000);
  teller.join();
  EXPECT_LT(clock.nowMillis() - start, 3'600'000);
}

// Without an end the whole sleep is slept, whatever signals come meanwhile.
TEST(SystemClock, OtherSignalsDoNotShortenASleep) {
  struct sigaction action {}, before {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &action, &before), 0);
  itimerval timer{};
  timer.it_value.tv_usec = 5'000;
  ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);

  EndPipe ending;
  SystemClock clock;
  clock.endWaitsWhenReadable(ending.fds[0]);
  const int64_t start = clock.nowMillis();
  clock.sleepMillis(60);
  EXPECT_GE(clock.nowMillis() - start, 60);
  ::sigaction(SIGALRM, &before, nullptr);
}

}  // namespace
}  // namespace dorv
