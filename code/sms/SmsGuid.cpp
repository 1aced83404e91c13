#include "sms/SmsGuid.h"

#include "common/GuidUtil.h"
#include "common/StringUtil.h"

namespace quendal {

std::string GuidToString(const _GUID& guid) {
  const auto& bytes = guid.data4;
  return _StringPrint("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.data1, guid.data2,
                      guid.data3, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5],
                      bytes[6], bytes[7]);
}

std::string GuidOrNew(std::string_view guid) {
  return guid.empty() ? ToUpperAscii(NewGuid()) : std::string(guid);
}

}  // namespace quendal
