// From an iOS message to its Android row, without touching a database. MessageRow.cpp fills what
// all kinds have, SystemEvents.cpp and MediaInfo.cpp the rest.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "whatsapp/older/to_android/AndroidMessage.h"
#include "whatsapp/older/to_android/Groups.h"
#include "whatsapp/older/to_android/IosMessages.h"

namespace quendal::older_to_android {

// The template files, by the keys of whatsapp/android/ThumbTemplates.h.
using ThumbImageConfig = std::unordered_map<std::string, Bytes>;

// Adds the templates of that folder which `templates` lacks; a missing file as an empty one.
void InitThumbImageConfig(ThumbImageConfig& templates, std::string_view template_folder);

// What is known before the first message.
struct Lookups {
  ThumbImageConfig templates;
  IosChatMapVec chats;
  IosGroupMemberMap members;
  bool is_business = false;
};

// The list through which each key id was broadcast. It marks the copies in the recipients' chats.
using BroadcastKeys = StringMap<std::string>;

// Nothing for a message that has no chat, or no form in this layout.
std::optional<AndroidMessage> ConvertiOSMessageInfoToAndroid(const Lookups& lookups,
                                                             const IosMessage& message,
                                                             const IosMediaItem& item,
                                                             BroadcastKeys& broadcasts);

// Completes the row of a message that is not ordinary. False for an event that Android lacks.
bool ConvertSystemEvent(const Lookups& lookups, const IosMessage& message, AndroidMessage& row);

// Completes the row of an ordinary message that has a media item.
void ConvertMessageMediaInfo(const Lookups& lookups, const IosMessage& message,
                             const IosMediaItem& item, AndroidMessage& row);

}  // namespace quendal::older_to_android
