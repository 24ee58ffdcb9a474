/*
 * Formats a local time as bracketed prefixes, each ending in a blank so that text can follow
 * directly.
 */
#include "terminal/session/time_stamp.h"

#include <cstdio>

namespace dorv {

std::string captureTimeStamp(const LocalTimeMillis& at) {
  char text[96];
  // tm_year counts from 1900 and tm_mon from 0: 127 and 0 print as 27 and 01.
  std::snprintf(text, sizeof text, "[%02d-%02d-%02d %02d:%02d:%02d.%03d] ", at.time.tm_year % 100, at.time.tm_mon + 1,
                at.time.tm_mday, at.time.tm_hour, at.time.tm_min, at.time.tm_sec, at.millis);
  return text;
}

std::string screenTimeStamp(const LocalTimeMillis& at) {
  char text[64];
  std::snprintf(text, sizeof text, "[%02d:%02d:%02d.%03d] ", at.time.tm_hour, at.time.tm_min, at.time.tm_sec, at.millis);
  return text;
}

}  // namespace dorv
