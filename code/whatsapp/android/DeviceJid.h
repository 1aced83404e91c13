// Android names each device of a person by a contact id of its own. The phone itself is the primary
// device: "<number>.0:0@s.whatsapp.net".

#pragma once

#include <string>
#include <string_view>

#include "common/StringUtil.h"
#include "whatsapp/model/ContactId.h"

namespace quendal {

inline constexpr std::string_view kPrimaryDeviceSuffix = ".0:0";

// The id of a person's primary device; empty when `jid` is not the id of a phone number.
inline std::string _GetDeviceRawString(std::string_view jid) {
  const size_t at = jid.find(Concat("@", kJidServerUser));
  if (at == jid.npos) return {};
  return Concat(jid.substr(0, at), kPrimaryDeviceSuffix, "@", kJidServerUser);
}

inline bool IsPrimaryDeviceJid(std::string_view jid) {
  return Contains(jid, Concat(kPrimaryDeviceSuffix, "@", kJidServerUser));
}

}  // namespace quendal
