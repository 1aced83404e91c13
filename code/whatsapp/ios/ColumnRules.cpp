#include "whatsapp/ios/ColumnRules.h"

#include "common/TimeUtil.h"
#include "whatsapp/model/ContactId.h"

namespace quendal {
namespace {

bool IsPlaceholder(std::string_view text) {
  return text == "0" || text == "null" || text == "NULL";
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\n\v\f\r") == text.npos; }

bool IsServiceAccount(std::string_view jid) {
  const size_t at = jid.find('@');
  return at != jid.npos && IsPlaceholder(jid.substr(0, at)) && jid.substr(at + 1) == kJidServerUser;
}

enum AndroidStatus : int64_t {
  kAndroidUnsentOrReceived = 0,
  kAndroidUploading = 1,
  kAndroidAtServer = 4,
  kAndroidDelivered = 5,
  kAndroidFailed = 7,
  kAndroidRead = 13,
};

enum IosStatus { kIosNone = 0, kIosSent = 1, kIosUnsent = 3, kIosRead = 8, kIosReceived = 10 };

}  // namespace

std::string_view PartnerName(std::string_view jid, std::string_view name) {
  return IsServiceAccount(jid) && (IsBlank(name) || IsPlaceholder(name)) ? "WhatsApp" : name;
}

int AnStatusToIosStatus(int64_t android_status, bool from_me, bool is_group) {
  switch (android_status) {
    case kAndroidAtServer:
      return kIosSent;
    case kAndroidDelivered:
    case kAndroidRead:
      return kIosRead;
    case kAndroidUploading:
    case kAndroidFailed:
      return kIosUnsent;
    case kAndroidUnsentOrReceived:
      if (from_me) return kIosUnsent;
      return is_group ? kIosRead : kIosReceived;
    default:
      return kIosNone;
  }
}

std::string MonthSectionId(int64_t unix_seconds) {
  return UtcTimeStampToString(unix_seconds, "%Y-%m");
}

}  // namespace quendal
