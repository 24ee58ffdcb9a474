/*
 * Compares whole lines from formatLogLine: a two-digit year, zero-padded date and time, two spaces
 * after each of them, and a text cut so that the line stays within 79 characters.
 */
#include "terminal/session/log_line.h"

#include <gtest/gtest.h>

namespace dorv {
namespace {

// Takes the calendar year and a month counted from 1 and stores them on the base of std::tm: 1994
// and 3 become tm_year 94 and tm_mon 2.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

struct LogLineCase {
  std::tm when;
  std::string text;
  std::string line;
};

TEST(LogLine, DateTimeAndTextAsTheLogShowsThem) {
  const std::string sixty(60, 'x');
  const LogLineCase cases[] = {
      {at(1994, 3, 7, 9, 5, 2), "Modem Online", "94-03-07  09:05:02  Modem Online"},
      {at(2000, 12, 31, 23, 59, 59), "Hanging Up", "00-12-31  23:59:59  Hanging Up"},
      {at(2026, 1, 1, 0, 0, 0), "", "26-01-01  00:00:00  "},
      // 20 characters of date and time, so a text above 59 characters is cut.
      {at(2026, 1, 1, 0, 0, 0), sixty, "26-01-01  00:00:00  " + std::string(59, 'x')},
      {at(2026, 1, 1, 0, 0, 0), std::string(59, 'y'), "26-01-01  00:00:00  " + std::string(59, 'y')},
  };
  for (const auto& c : cases) {
    const std::string line = formatLogLine(c.when, c.text);
    EXPECT_EQ(line, c.line);
    EXPECT_LE(line.size(), 79u);
  }
}

// find counts from 0, so index 20 is the twenty-first character.
TEST(LogLine, TextStartsAtCharacterTwentyOne) {
  EXPECT_EQ(formatLogLine(at(1999, 6, 15, 12, 30, 45), "X").find('X'), 20u);
}

}  // namespace
}  // namespace dorv
