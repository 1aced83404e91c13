// Reading the host's SMS JSON. A decimal text serves as a number and a number as a text; a value of
// any other wrong type reads as absent.

#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

#include "sms/SmsData.h"

namespace quendal {

// Parses the host's text. A host that cuts a text inside an emoji writes the half of its pair that
// is left as an escape of its own: each such lone surrogate reads as U+FFFD. 1302, logged, when the
// text is no JSON.
[[nodiscard]] int ParseSmsJson(std::string_view json, Json::Value& document);

const Json::Value& SmsConversationsOf(const Json::Value& document);
const Json::Value& SmsMessagesOf(const Json::Value& conversation);

// The members' phone numbers, each followed by ";" unless its member is the last; "unknow" without
// any.
std::string GetSMSChatName(const Json::Value& conversation);

// Its identifier is never empty.
SmsChat ReadSmsChat(const Json::Value& conversation);

bool IsDeletedSms(const Json::Value& message);
bool HasSmsMedia(const Json::Value& message);  // An empty list counts.

// Both append the path of each attachment's backup file to `media_paths`, and give the message a
// guid if it has none. In the earlier form it never has, and is its own one media item.
SmsMessage ReadSms(const Json::Value& message, std::vector<std::string>& media_paths);
SmsMessage ReadEarlierSms(const Json::Value& message, std::vector<std::string>& media_paths);

}  // namespace quendal
