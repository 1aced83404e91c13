#include "plist/PlistDate.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "common/TimeUtil.h"
#include "plist/PlistError.h"

namespace quendal::Plist {
namespace {

constexpr double kInt64Limit = 0x1p63;
constexpr int kTmBaseYear = 1900;
constexpr int kLastYear = 9999;
constexpr int kYearDigits = 4;

void RequireValid(bool valid) {
  if (!valid) throw Error("Plist::Date::set() date invalid");
}

}  // namespace

Date::Date() { setToCurrentTime(); }

Date::Date(int month, int day, int year, int hour24, int minute, int second, bool UTC) {
  set(month, day, year, hour24, minute, second, UTC);
}

void Date::set(int month, int day, int year, int hour24, int minute, int second, bool UTC) {
  RequireValid(year >= 0 && year <= kLastYear);
  std::tm calendar{};
  calendar.tm_year = year - kTmBaseYear;
  calendar.tm_mon = month - 1;
  calendar.tm_mday = day;
  calendar.tm_hour = hour24;
  calendar.tm_min = minute;
  calendar.tm_sec = second;
  calendar.tm_isdst = -1;  // Whatever applied on that day.
  seconds_ = UTC ? timegm(&calendar) : std::mktime(&calendar);
}

void Date::setToCurrentTime() { seconds_ = std::time(nullptr); }

double Date::timeAsAppleEpoch() const { return static_cast<double>(seconds_) - kIosEpochOffset; }

void Date::setTimeFromAppleEpoch(double seconds) {
  const double since_1970 = seconds + kIosEpochOffset;
  RequireValid(std::abs(since_1970) < kInt64Limit);  // False for NaN too.
  seconds_ = static_cast<int64_t>(since_1970);
}

std::string Date::timeAsXMLConvention() const {
  const std::time_t time = seconds_;
  std::tm calendar{};
  RequireValid(gmtime_r(&time, &calendar) != nullptr && calendar.tm_year >= -kTmBaseYear &&
               calendar.tm_year <= kLastYear - kTmBaseYear);

  std::ostringstream text;
  text.imbue(std::locale::classic());
  // "%Y" does not pad the years before 1000 on every platform.
  text << std::setfill('0') << std::setw(kYearDigits) << calendar.tm_year + kTmBaseYear
       << std::put_time(&calendar, "-%m-%dT%H:%M:%SZ");
  return text.str();
}

void Date::setTimeFromXMLConvention(const std::string& text) {
  constexpr int kFieldCount = 6;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  RequireValid(std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &year, &month, &day, &hour,
                           &minute, &second) == kFieldCount);
  set(month, day, year, hour, minute, second, /*UTC=*/true);
}

}  // namespace quendal::Plist
