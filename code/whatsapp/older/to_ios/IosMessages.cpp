#include "whatsapp/older/to_ios/IosMessages.h"

#include "common/TimeUtil.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/ios/MessageColumns.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/to_ios/IosEvents.h"
#include "whatsapp/older/to_ios/IosStore.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

constexpr int kEventGroupVoiceCall = 40;
constexpr int kEventGroupVideoCall = 41;

constexpr int kStatusOpened = 5;
constexpr int kStatusNotOpened = 8;

// ZLASTSESSION is not among them: which message is a chat's last is known only at the very end.
void UpdateIOSMsgCommonInfo(Row& row, const MChatInfo& chat, const MMessageInfo& message) {
  SetObjectColumns(row, kEntityMessage, message.message_pk);
  ios_message::SetFixedColumns(row);
  row.Set("ZFLAGS", GetIosMessageFlags(message));
  row.Set("ZGROUPEVENTTYPE", GetIOSMessageGroupEventType(message));
  row.Set("ZMESSAGETYPE", GetIOSMessageType(message));
  row.Set("ZCHATSESSION", chat.chat_row_id);
  row.Set("ZSTANZAID", message.key_id);
  row.Set("ZMESSAGEDATE", IosSecondsFromUnix(message.timestamp));
  if (message.starred) row.Set("ZSTARRED", 1);
  if (message.media.media_item_pk <= 0) return;
  row.Set("ZMEDIAITEM", message.media.media_item_pk);
  if (!message.media.file_path.empty()) {
    row.Set("ZMEDIASECTIONID", MonthSectionId(message.timestamp));
  }
}

int StatusOf(const MMessageInfo& message, bool in_group) {
  if (IsAnyOf(message.media.type, MMediaKind::kViewOnceImage, MMediaKind::kViewOnceVideo)) {
    return message.view_once_opened ? kStatusOpened : kStatusNotOpened;
  }
  return AnStatusToIosStatus(message.status, message.from_me, in_group);
}

// A sender whom no list has is a former member.
void SetSendingMember(Row& row, const MChatInfo& chat, const MMessageInfo& message) {
  if (message.remote_resource.empty() || SetGroupMember(row, chat, message.sender.jid)) return;
  const auto group = gWhatsAppData.groups.find(chat.jid);
  if (group == gWhatsAppData.groups.end()) return;
  MContact& member = group->second.members[message.sender.jid] = message.sender;
  member.active = false;
  row.Set("ZGROUPMEMBER", gWhatsAppData.NumberGroupMember(chat.jid, member.jid));
}

void UpdateIOSMsgTextMedia(Row& row, const MChatInfo& chat, const MMessageInfo& message) {
  const bool in_group = IsGroupJid(chat.jid);
  row.Set("ZSENTDATE", IosSecondsFromUnix(message.timestamp));
  row.Set("ZISFROMME", message.from_me);
  row.Set("ZMESSAGESTATUS", StatusOf(message, in_group));
  row.Set("ZTEXT", message.data);
  if (message.from_me) {
    row.Set("ZTOJID", chat.jid);
  } else {
    row.Set("ZFROMJID", chat.jid);
    SetSendingMember(row, chat, message);
  }
  if (in_group || IsBroadcastJid(chat.jid)) return;
  const auto parent = gWhatsAppData.broadcast_message_pks.find(message.key_id);
  if (parent != gWhatsAppData.broadcast_message_pks.end()) {
    row.Set("ZPARENTMESSAGE", parent->second);
  }
}

// The text of the notice is the call's id.
int UpdateIOSGroupCall(PreparedQuery& video_of_call, Row& row, const MMessageInfo& message) {
  int64_t video = 0;
  RETURN_IF_ERROR(video_of_call.QueryInt({"call:" + message.data}, video));
  row.Set("ZGROUPEVENTTYPE", video != 0 ? kEventGroupVideoCall : kEventGroupVoiceCall);
  return kOk;
}

}  // namespace

int GenerateIOSMessageDatabase(SQLite3Wrapper& android_db, SQLite3Wrapper& db) {
  MWhatsAppData& model = gWhatsAppData;
  PreparedQuery video_of_call(android_db, "SELECT video_call FROM call_log WHERE call_id = ?",
                              PreparedQuery::kOptional);
  const auto fill = [&](const BatchMessage& entry, Row& row) {
    const auto& [chat, message] = entry;
    message.message_pk = model.next_message_pk++;
    if (IsBroadcastJid(chat.jid)) model.broadcast_message_pks[message.key_id] = message.message_pk;

    row.Set("ZSORT", model.chat_sort_counters[chat.jid]++);
    UpdateIOSMsgCommonInfo(row, chat, message);
    if (!UpdateIOSMsgEvent(row, chat, message)) UpdateIOSMsgTextMedia(row, chat, message);
    if (message.type != MMessageKind::kGroupCall) return kOk;
    return UpdateIOSGroupCall(video_of_call, row, message);
  };
  return AppendObjects(db, kEntityMessage, MessagesOfBatch(), fill);
}

}  // namespace quendal
