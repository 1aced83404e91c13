// Shorthands for the property-list tests.

#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "plist/Plist.h"
#include "plist/PlistUtil.h"

namespace quendal::test {

inline PlistValue ReadList(std::string_view input) {
  PlistValue value;
  Plist::readPlist(input.data(), std::ssize(input), value);
  return value;
}

inline Bytes BinaryList(const PlistValue& value) {
  Bytes bytes;
  Plist::writePlistBinary(bytes, value);
  return bytes;
}

// The text of the Plist::Error that reading ends in; empty when the input is accepted.
inline std::string RefusalOf(std::string_view input) {
  try {
    ReadList(input);
    return "";
  } catch (const Plist::Error& error) {
    return error.what();
  }
}

inline Plist::Date UtcMidnight(int year, int month, int day) {
  return {month, day, year, 0, 0, 0, /*UTC=*/true};
}

// Something of every form that both file forms have.
inline PlistDictionary ListOfEveryForm() {
  return {
      {"a", PlistArray{true, -1LL, 65536LL, 1.5, PlistData{'\0', '\xFF'}, UtcMidnight(2001, 1, 2)}},
      {"past", UtcMidnight(1, 1, 1)},
      {"same", std::string("x")},
      {"too", std::string("x")},
      {"é", std::string("日本😀")},
  };
}

MATCHER_P(IsPlistValue, expected, "") { return PlistUtil::CompareObj(arg, PlistValue(expected)); }

}  // namespace quendal::test
