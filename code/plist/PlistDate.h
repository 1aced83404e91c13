#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quendal::Plist {

// A point in time, in whole seconds. What cannot be a date makes an operation throw Plist::Error.
class Date {
 public:
  // The current time.
  Date();
  Date(int month, int day, int year, int hour24, int minute, int second, bool UTC);

  // A calendar time of the years 0 to 9999, in UTC or else in the local time zone.
  void set(int month, int day, int year, int hour24, int minute, int second, bool UTC);
  void setToCurrentTime();

  // Seconds since 1970-01-01 00:00:00 UTC.
  int64_t timeAsEpoch() const { return seconds_; }

  // Seconds since 2001-01-01 00:00:00 UTC, as the binary form has them. A fraction is dropped.
  double timeAsAppleEpoch() const;
  void setTimeFromAppleEpoch(double seconds);

  // The text of the XML form: "2001-01-01T00:00:00Z".
  std::string timeAsXMLConvention() const;
  void setTimeFromXMLConvention(const std::string& text);

  int64_t secondsSinceDate(const Date& other) const { return seconds_ - other.seconds_; }

  // -1, 0 or 1 as `a` is earlier than, equal to or later than `b`.
  static int compare(const Date& a, const Date& b) { return (a > b) - (a < b); }
  auto operator<=>(const Date&) const = default;

 private:
  int64_t seconds_ = 0;
};

// A date to be written with its fraction of a second, which only the binary form can hold.
struct ExactDate {
  double apple_seconds;  // Since 2001-01-01 00:00:00 UTC.
};

}  // namespace quendal::Plist
