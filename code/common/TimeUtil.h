// Android counts milliseconds since 1970, iOS seconds since 2001, both in UTC.

#pragma once

#include <cstdint>
#include <string>

namespace quendal {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
inline constexpr int64_t kIosEpochOffset = 978307200;
inline constexpr int64_t kMillisecondsPerSecond = 1000;

// Truncates toward zero. Unlike a cast it is safe for any number a file may hold: one out of range
// gives the nearest limit, and NaN gives 0.
int64_t TruncateToInt64(double number);

// Drops what is finer than a millisecond.
int64_t ConvertTimestampIos2Android(double ios_seconds);

// Keeps the milliseconds as a fraction.
constexpr double ConvertTimestampAndroid2Ios(int64_t unix_milliseconds) {
  return static_cast<double>(unix_milliseconds) / kMillisecondsPerSecond - kIosEpochOffset;
}

constexpr int64_t IosSecondsFromUnix(int64_t unix_seconds) {
  return unix_seconds - kIosEpochOffset;
}

// Drops the milliseconds.
constexpr int64_t WholeIosSeconds(int64_t unix_milliseconds) {
  return unix_milliseconds / kMillisecondsPerSecond - kIosEpochOffset;
}

// The local time as strftime writes it for `format`. Empty for a time that has no calendar date.
std::string UtcTimeStampToString(int64_t unix_seconds, const char* format);

// The year and month in local time, "202403". Empty for a time outside the years 0 to 9999.
std::string LocalYearMonth(double ios_seconds);

}  // namespace quendal
