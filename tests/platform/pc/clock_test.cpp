#include "platform/pc/clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/time.h>

namespace dorv {
namespace {

// Once the program is ending no sleep waits: an hour's sleep returns (a clock that
// slept it would hold the test past its time limit).
TEST(SystemClock, NoSleepWaitsOnceTheProgramIsEnding) {
  SystemClock clock;
  bool ending = true;
  clock.endWaitsWhen([&] { return ending; });
  const int64_t before = clock.nowMillis();
  clock.sleepMillis(3'600'000);
  clock.waitTicks(65'535);
  EXPECT_LT(clock.nowMillis() - before, 3'600'000);
}

// A signal that makes the program end cuts a sleep short that has begun.
volatile sig_atomic_t signalled = 0;
void onAlarm(int) { signalled = 1; }

TEST(SystemClock, ASignalThatEndsTheProgramCutsASleepShort) {
  struct sigaction action {}, before {};
  action.sa_handler = onAlarm;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &action, &before), 0);
  itimerval timer{};
  timer.it_value.tv_usec = 20'000;
  ASSERT_EQ(::setitimer(ITIMER_REAL, &timer, nullptr), 0);

  SystemClock clock;
  clock.endWaitsWhen([] { return signalled != 0; });
  const int64_t start = clock.nowMillis();
  clock.sleepMillis(3'600'000);
  EXPECT_EQ(signalled, 1);
  EXPECT_LT(clock.nowMillis() - start, 3'600'000);
  ::sigaction(SIGALRM, &before, nullptr);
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

  SystemClock clock;
  clock.endWaitsWhen([] { return false; });
  const int64_t start = clock.nowMillis();
  clock.sleepMillis(60);
  EXPECT_GE(clock.nowMillis() - start, 60);
  ::sigaction(SIGALRM, &before, nullptr);
}

}  // namespace
}  // namespace dorv
