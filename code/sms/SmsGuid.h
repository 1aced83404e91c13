#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quendal {

struct _GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

// The form that sms.db uses: upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12.
std::string GuidToString(const _GUID& guid);

// `guid`, or a random one in that form when it is empty. The guid columns are unique, so of several
// rows with an empty one only the first would be kept.
std::string GuidOrNew(std::string_view guid);

}  // namespace quendal
