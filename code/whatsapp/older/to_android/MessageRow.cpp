#include "whatsapp/older/to_android/MessageRow.h"

#include <algorithm>

#include "common/GuidUtil.h"
#include "common/TimeUtil.h"
#include "whatsapp/android/JavaRecords.h"
#include "whatsapp/android/ThumbTemplates.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/to_android/Metadata.h"

namespace quendal::older_to_android {
namespace {

constexpr int64_t kEventListCreated = 8;
constexpr int32_t kPushedByBroadcast = 2;

int32_t ConvertMessageStatus(const IosMessage& message) {
  enum Ios { kIosUnset = 0, kIosOnServer = 1, kIosSending = 3, kIosDelivered = 6, kIosRead = 8 };
  enum Android { kNone = 0, kSending = 1, kOnServer = 4, kDelivered = 5, kSystem = 6, kRead = 13 };

  switch (message.status) {
    case kIosUnset:
      return message.group_event != 0 ? kSystem : kOnServer;
    case kIosOnServer:
      return kOnServer;
    case kIosSending:
      return kSending;
    case kIosDelivered:
      return kDelivered;
    case kIosRead:
      return message.from_me != 0 ? kRead : kNone;
    default:
      return kNone;
  }
}

// `addressee` stands in for the sender wherever the message names no member.
std::string_view RemoteResource(const Lookups& lookups, const IosMessage& message,
                                std::string_view addressee) {
  if (message.from_me == 1 && IsGroupJid(addressee)) addressee = {};
  if (message.member_key <= 0 || (!message.IsOrdinary() && !addressee.empty())) return addressee;
  const std::string_view member =
      GetGroupMemberJid(message.session_key, message.member_key, lookups.members);
  return member.empty() ? addressee : member;
}

bool KeepsText(const IosMessage& message) {
  const bool is_from_member = message.member_key > 0 && message.group_event == 0;
  return !is_from_member || message.type == kIosText || message.type == kIosLink;
}

bool ConvertMessageType(const Lookups& lookups, const IosMessage& message, const IosMediaItem& item,
                        AndroidMessage& row) {
  if (!message.IsOrdinary()) return ConvertSystemEvent(lookups, message, row);

  if (message.type == kIosText) {
    if (IsGroupJid(row.key_remote_jid) && Contains(message.text, "@")) {
      row.mentioned_jids = GetMentionedJids(item.metadata);
    }
  } else if (message.type == kIosWaiting) {
    row.media_wa_type = kAnWaiting;
  } else if (message.type == kIosDeleted) {
    row.media_wa_type = kAnDeleted;
  } else if (message.media_key != 0) {
    ConvertMessageMediaInfo(lookups, message, item, row);
  } else {
    return message.type == kIosLink;  // Its text is all there is to it.
  }
  return true;
}

// The event's text is the number of recipients that the list began with.
std::vector<std::string> FirstRecipients(const std::map<int64_t, std::string>& members,
                                         std::string_view text) {
  const int32_t stated = ParseLeadingInteger<int32_t>(text).value_or(0);
  const size_t count = stated >= 0 ? std::max(stated, 1) : members.size();
  std::vector<std::string> recipients;
  for (const auto& [key, jid] : members) {
    if (recipients.size() < count) recipients.push_back(jid);
  }
  return recipients;
}

void ConvertBroadcastMessage(const Lookups& lookups, const IosMessage& message, AndroidMessage& row,
                             BroadcastKeys& broadcasts) {
  row.key_from_me = 1;
  const auto list = lookups.members.find(message.session_key);
  if (list == lookups.members.end()) return;

  if (message.IsOrdinary()) {
    row.remote_resource.clear();
    for (const auto& [key, jid] : list->second) {
      row.remote_resource.append(row.remote_resource.empty() ? "" : ",").append(jid);
    }
  } else if (message.group_event == kEventListCreated) {
    const std::vector<std::string> recipients = FirstRecipients(list->second, message.text);
    row.thumb_image = MakeBroadcastThumbImage(lookups.templates.at(kBroadcastTemplate), recipients);
    row.key_from_me = 0;
    row.recipient_count = static_cast<int32_t>(recipients.size());
  }
  broadcasts.try_emplace(row.key_id, row.key_remote_jid);
}

}  // namespace

void InitThumbImageConfig(ThumbImageConfig& templates, std::string_view template_folder) {
  templates.merge(LoadThumbTemplates(template_folder));
}

std::optional<AndroidMessage> ConvertiOSMessageInfoToAndroid(const Lookups& lookups,
                                                             const IosMessage& message,
                                                             const IosMediaItem& item,
                                                             BroadcastKeys& broadcasts) {
  const IosChat* chat = FindChat(lookups.chats, message.session_key);
  if (chat == nullptr || chat->jid.empty()) return std::nullopt;

  AndroidMessage row;
  row.key_remote_jid = chat->jid;
  row.key_from_me = static_cast<int32_t>(message.from_me);
  // The key is unique within a chat, so messages without one would displace each other.
  row.key_id = message.stanza_id.empty() ? NewGuid() : std::string(message.stanza_id);
  row.status = ConvertMessageStatus(message);
  row.starred = static_cast<int32_t>(message.starred);
  row.timestamp = ConvertTimestampIos2Android(message.date.value_or(0));
  if (message.from_me == 0) row.send_timestamp = row.timestamp;
  if (KeepsText(message)) row.data = message.text;

  const auto list = broadcasts.find(row.key_id);
  const bool is_copy = list != broadcasts.end();
  row.remote_resource = RemoteResource(lookups, message, is_copy ? list->second : message.to_jid);
  if (is_copy) row.needs_push = kPushedByBroadcast;

  if (!ConvertMessageType(lookups, message, item, row)) return std::nullopt;
  if (Contains(chat->jid, kJidServerBroadcast)) {
    ConvertBroadcastMessage(lookups, message, row, broadcasts);
  }
  row.quote = GetQuotedMessageKeyId(item.metadata);
  row.forwarded = CheckMessageForwarded(item.metadata, row.key_from_me != 0);
  return row;
}

}  // namespace quendal::older_to_android
