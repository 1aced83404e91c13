#include "common/TimeUtil.h"

#include <time.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace quendal {

int64_t TruncateToInt64(double number) {
  using Limits = std::numeric_limits<int64_t>;
  if (std::isnan(number)) return 0;
  if (number >= static_cast<double>(Limits::max())) return Limits::max();
  if (number <= static_cast<double>(Limits::min())) return Limits::min();
  return static_cast<int64_t>(number);
}

int64_t ConvertTimestampIos2Android(double ios_seconds) {
  return TruncateToInt64((ios_seconds + kIosEpochOffset) * kMillisecondsPerSecond);
}

std::string UtcTimeStampToString(int64_t unix_seconds, const char* format) {
  const time_t time = unix_seconds;
  tm local = {};
  if (localtime_r(&time, &local) == nullptr) return {};
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::put_time(&local, format);
  return std::move(text).str();
}

std::string LocalYearMonth(double ios_seconds) {
  constexpr int kTmBaseYear = 1900;
  constexpr int kLastYear = 9999;
  constexpr size_t kLength = 6;

  const time_t unix_seconds = TruncateToInt64(std::floor(ios_seconds + kIosEpochOffset));
  tm local = {};
  if (localtime_r(&unix_seconds, &local) == nullptr) return {};
  if (local.tm_year < -kTmBaseYear || local.tm_year > kLastYear - kTmBaseYear) return {};
  std::string text = std::to_string((local.tm_year + kTmBaseYear) * 100 + local.tm_mon + 1);
  text.insert(0, kLength - text.size(), '0');
  return text;
}

}  // namespace quendal
