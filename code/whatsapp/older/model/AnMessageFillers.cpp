#include "whatsapp/older/model/AnMessageFillers.h"

#include <utility>

#include "common/GuidUtil.h"
#include "common/JavaStream.h"
#include "common/TimeUtil.h"
#include "whatsapp/android/reader/AndroidKinds.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/model/AnMediaInfo.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

using enum MMessageKind;

// The column is declared as text, and only a text counts.
int64_t AndroidType(const DbOneLineData& row) { return Value(row["media_wa_type"].text).AsInt(); }

bool IsGroupSetting(MMessageKind kind) { return kind >= kGroupSetting1 && kind <= kGroupSetting4; }

std::optional<std::string> MembersInBlob(MMessageKind kind, const Bytes& blob) {
  if (blob.empty()) return std::nullopt;
  return kind == kGroupNumberChanged ? Decode_Java_Stream_String(blob)
                                     : Decode_Java_ArrayList_String(blob);
}

int ReadTemplateTexts(TemplateTexts& templates) {
  DbQuery query(*templates.db, Concat("SELECT message_row_id, content_text_data FROM ",
                                      kAnTableNameMessagesBusinessContent));
  return query.ForEachRow({}, [&](const DbOneLineData& row) {
    templates.by_row_id.try_emplace(row["message_row_id"].int_value, row["content_text_data"].text);
  });
}

}  // namespace

bool UpdateAnMessageType(const DbOneLineData& row, MMessageInfo& message,
                         const MissedCallMap& missed_calls) {
  if (!row.HasAll({"_id", "key_remote_jid", "media_wa_type", "media_size"})) return false;
  const auto call = missed_calls.find(row["_id"].int_value);
  message.type = call != missed_calls.end()
                     ? MissedCallKind(call->second)
                     : GetAnMessageType(AndroidType(row), row["media_size"].int_value,
                                        IsBroadcastJid(row["key_remote_jid"].text));
  return true;
}

bool UpdateAnMsgCommonInfo(const DbOneLineData& row, MMessageInfo& message,
                           TemplateTexts& templates) {
  if (!row.HasAll({"_id", "key_remote_jid", "key_from_me", "key_id", "remote_resource", "timestamp",
                   "received_timestamp", "data", "recipient_count", "thumb_image", "latitude",
                   "longitude", "media_wa_type", "media_size", "starred", "status",
                   "quoted_row_id"})) {
    return false;
  }
  ReadColumnsOfBothLayouts(row, message);
  message.data = row["data"].text;
  message.media.latitude = row["latitude"].real_value;
  message.media.longitude = row["longitude"].real_value;
  message.media.media_size = row["media_size"].int_value;
  message.remote_resource = row["remote_resource"].text;
  message.key_remote_jid = row["key_remote_jid"].text;
  message.from_me = row["key_from_me"].int_value > 0;
  message.quoted_row_id = row["quoted_row_id"].int_value;
  if (message.type == kText && message.data.empty()) {
    SearchDataFromFtsContent(row["_id"].int_value, message, templates);
  }
  return true;
}

bool UpdateAnGroupMemberJid(MMessageInfo& message, const DbOneLineData& row,
                            const ParticipantHistoryMap& history) {
  if (message.type == kGroupCreated) message.group_members = message.remote_resource;
  if (!NamesMembers(message.type)) return true;
  return SettleGroupMembers(message, MembersInBlob(message.type, row["thumb_image"].blob), row,
                            history);
}

bool UpdateAnMediaInfo(MMessageInfo& message, const DbOneLineData& row) {
  if (!row.HasAll({"media_url", "media_mime_type", "media_wa_type", "media_size", "media_name",
                   "media_caption", "media_hash", "media_duration", "origin", "thumb_image", "data",
                   "raw_data"})) {
    return false;
  }
  MMediaInfo& media = message.media;
  media.type = GetAnMessageMediaType(AndroidType(row));
  media.media_url = row["media_url"].text;
  media.duration = row["media_duration"].int_value;
  media.origin = row["origin"].int_value;
  media.mime_type = row["media_mime_type"].text;
  media.media_name = row["media_name"].text;
  media.media_caption = row["media_caption"].text;
  media.media_hash = row["media_hash"].text;

  if (HasMediaFile(media.type)) {
    GetAnMediaInfoFromThumbImage(row["thumb_image"].blob, media);
  } else if (IsLinkPreview(message)) {
    GetIOSMsgTextMsgMediaInfo(message, row["thumb_image"].blob);
  } else if (media.type == MMediaKind::kContactCards) {
    media.raw_data = row["raw_data"].blob;
  } else if (media.type == MMediaKind::kContactCard) {
    media.vcard = row["data"].text;
  }
  return true;
}

bool UpdateAnMsgSender(const DbOneLineData& row, MMessageInfo& message) {
  if (!row.HasAll({"key_remote_jid", "key_from_me", "remote_resource"})) return false;
  SetSender(message, row["key_from_me"].int_value > 0, row["key_remote_jid"].text,
            row["remote_resource"].text);
  return true;
}

void UpdateAnGroupMemberActive(const MMessageInfo& message) {
  const bool added = IsAnyOf(message.type, kBroadcastAdd, kGroupAdd);
  if (!added && !IsAnyOf(message.type, kBroadcastRemove, kGroupCreated, kGroupRemove, kGroupLeave,
                         kGroupNumberChanged, kGroupCall)) {
    return;
  }
  const auto group = gWhatsAppData.groups.find(message.key_remote_jid);
  if (group == gWhatsAppData.groups.end()) return;

  for (const std::string& jid : StringSplit(message.group_members, kMemberSeparator)) {
    MContact& member = group->second.members[jid] = gWhatsAppData.ContactOf(jid);
    member.active = added;
    gWhatsAppData.NumberGroupMember(message.key_remote_jid, jid);
  }
}

void UpdateAnMsgList(std::vector<MMessageInfo>& messages, MMessageInfo&& message) {
  const bool per_member = IsAnyOf(message.type, kBroadcastAdd, kBroadcastRemove, kGroupLeave) ||
                          (message.type == kGroupAdd && message.remote_resource.empty());
  if (!per_member || !Contains(message.group_members, kMemberSeparator)) {
    messages.push_back(std::move(message));
    return;
  }
  for (std::string& jid : StringSplit(message.group_members, kMemberSeparator)) {
    MMessageInfo& copy = messages.emplace_back(message);
    copy.group_member = std::move(jid);
    copy.key_id = NewGuid();
  }
}

int SearchDataFromFtsContent(int64_t row_id, MMessageInfo& message, TemplateTexts& templates) {
  if (!templates.read_code) templates.read_code = LogCode(ReadTemplateTexts(templates));
  const auto text = templates.by_row_id.find(row_id);
  if (text != templates.by_row_id.end()) message.data = text->second;
  return *templates.read_code;
}

void ReadColumnsOfBothLayouts(const DbOneLineData& row, MMessageInfo& message) {
  message.received_timestamp = row["received_timestamp"].int_value / kMillisecondsPerSecond;
  message.timestamp = row["timestamp"].int_value / kMillisecondsPerSecond;
  message.key_id = row["key_id"].text;
  message.recipient_count = row["recipient_count"].int_value;
  message.starred = row["starred"].int_value != 0;
  message.status = row["status"].int_value;
}

MMessageKind MissedCallKind(MCallLogType call) {
  return call == MCallLogType::kVideo ? kMissedVideoCall : kMissedVoiceCall;
}

bool NamesMembers(MMessageKind kind) {
  return IsGroupSetting(kind) ||
         IsAnyOf(kind, kBroadcastAdd, kBroadcastRemove, kGroupAdminGranted, kGroupAdd, kGroupRemove,
                 kGroupLeave, kGroupNumberChanged, kGroupJoinedByLink, kGroupAdminEx);
}

bool IsLinkPreview(const MMessageInfo& message) {
  const MMediaInfo& media = message.media;
  return message.type == kText &&
         !(media.media_url.empty() && media.media_caption.empty() && media.media_name.empty());
}

bool IsAnMessageNeeded(const MMessageInfo& message) {
  return !IsAnyOf(message.type, kAction8, kUnprocessed);
}

bool SettleGroupMembers(MMessageInfo& message, const std::optional<std::string>& listed,
                        const DbOneLineData& row, const ParticipantHistoryMap& history,
                        const std::string* last_resort) {
  std::string& members = message.group_members;
  if (listed) {
    members = message.type == kGroupNumberChanged
                  ? Concat(message.remote_resource, kMemberSeparator, *listed)
                  : *listed;
  }
  const bool about_sender = IsAnyOf(message.media.media_size, kAnActionAdded, kAnActionLeft) ||
                            IsGroupSetting(message.type);
  if (about_sender && !message.remote_resource.empty()) members = message.remote_resource;

  if (members.empty() &&
      !IsAnyOf(message.type, kGroupAdminGranted, kGroupJoinedByLink, kGroupAdminEx)) {
    if (!row.HasAll({"participant_hash"})) return false;
    const auto known = history.find(row["participant_hash"].text);
    if (known == history.end() && message.from_me && !gWhatsAppData.own_contact.jid.empty()) {
      message.group_member = gWhatsAppData.own_contact.jid;
      return true;
    }
    const std::string* jids = known != history.end() ? &known->second : last_resort;
    if (jids == nullptr) {
      Log(kLogTrace, "participant_hash not found: msg_id(%s)", message.key_id);
      return false;
    }
    members = StrUtil::Replace(*jids, ",", kMemberSeparator);
  }
  message.group_member = members;
  return true;
}

void SetSender(MMessageInfo& message, bool from_me, const std::string& chat_jid,
               const std::string& remote_resource) {
  if (from_me && remote_resource.empty()) {
    message.sender = gWhatsAppData.own_contact;
    return;
  }
  const std::string& jid = remote_resource.empty() ? chat_jid : remote_resource;
  message.sender = gWhatsAppData.ContactOf(jid);
  message.sender.jid = jid;
}

}  // namespace quendal
