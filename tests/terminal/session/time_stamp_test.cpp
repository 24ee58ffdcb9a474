/*
 * Checks the text of the capture and screen time stamps, first on times built by hand and then on
 * one read from the virtual clock.
 */
#include "terminal/session/time_stamp.h"

#include <gtest/gtest.h>

namespace dorv {
namespace {

TEST(TimeStamp, CaptureAndScreenForms) {
  struct Case {
    int year, month, day, hour, minute, second, millis;
    const char* capture;
    const char* screen;
  };
  const Case cases[] = {
      {2027, 1, 2, 8, 4, 3, 7, "[27-01-02 08:04:03.007] ", "[08:04:03.007] "},
      {2000, 12, 31, 23, 59, 59, 999, "[00-12-31 23:59:59.999] ", "[23:59:59.999] "},
      {1999, 10, 10, 0, 0, 0, 0, "[99-10-10 00:00:00.000] ", "[00:00:00.000] "},
  };
  for (const Case& c : cases) {
    LocalTimeMillis at;
    // A tm counts years from 1900 and months from 0, so 2027-01 is stored as 127 and 0.
    at.time.tm_year = c.year - 1900, at.time.tm_mon = c.month - 1, at.time.tm_mday = c.day;
    at.time.tm_hour = c.hour, at.time.tm_min = c.minute, at.time.tm_sec = c.second;
    at.millis = c.millis;
    EXPECT_EQ(captureTimeStamp(at), c.capture);
    EXPECT_EQ(screenTimeStamp(at), c.screen);
  }
}

TEST(TimeStamp, TheVirtualClockCountsMilliseconds) {
  VirtualClock clock;
  // 61234 ms is 1 minute, 1 second and 234 ms. The hour 00 in the result relies on a new
  // VirtualClock starting at midnight.
  clock.advance(61'234);
  const LocalTimeMillis at = clock.localTimeMillis();
  EXPECT_EQ(screenTimeStamp(at), "[00:01:01.234] ");
}

}  // namespace
}  // namespace dorv
