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

constexpr int kStatusOpened = 5;
constexpr int kStatusNotOpened = 8;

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
  if (group == gWhatsAppData.groups.end()) {
    if (IsGroupJid(chat.jid)) gWhatsAppData.left_out.Add("senders in groups without participants");
    return;
  }
  MContact& member = group->second.members[message.sender.jid] = message.sender;
  member.active = false;
  row.Set("ZGROUPMEMBER", gWhatsAppData.NumberGroupMember(chat.jid, member.jid));
}

// `call_log` has no index on the call's id, so it is read whole.
int ReadCallsOnce(SQLite3Wrapper& android_db) {
  if (gWhatsAppData.call_has_video) return kOk;
  StringMap<bool>& has_video = gWhatsAppData.call_has_video.emplace();
  PreparedQuery calls(android_db, "SELECT call_id, video_call FROM call_log",
                      PreparedQuery::kOptional);
  return calls.ForEachRow({}, [&](const ResultRow& call) {
    has_video.try_emplace(call["call_id"].Text(), call["video_call"].AsInt() != 0);
  });
}

}  // namespace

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

int GenerateIOSMessageDatabase(SQLite3Wrapper& android_db, SQLite3Wrapper& db) {
  MWhatsAppData& model = gWhatsAppData;
  const auto fill = [&](const BatchMessage& entry, Row& row) {
    const auto& [chat, message] = entry;
    if (message.type == MMessageKind::kGroupCall) RETURN_IF_ERROR(ReadCallsOnce(android_db));
    message.message_pk = model.next_message_pk++;
    if (IsBroadcastJid(chat.jid)) model.broadcast_message_pks[message.key_id] = message.message_pk;

    row.Set("ZSORT", model.chat_sort_counters[chat.jid]++);
    UpdateIOSMsgCommonInfo(row, chat, message);
    if (!UpdateIOSMsgEvent(row, chat, message)) UpdateIOSMsgTextMedia(row, chat, message);
    return kOk;
  };
  return AppendObjects(db, kEntityMessage, MessagesOfBatch(), fill);
}

}  // namespace quendal
