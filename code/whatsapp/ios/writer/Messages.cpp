/*
 * Writes a page of messages and queues the media items that belong to them. For each message
 * _DealMsgOfChat assigns the key, then _FillMessage sets the shared columns and branches into
 * system events and ordinary messages. The queues hold pointers into the chats' messages, so those
 * must stay in place until ConvertMediaItem has written the items; that step then empties its
 * queue and the messages.
 */
#include "common/TimeUtil.h"
#include "job/ProgressControl.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/ios/MessageColumns.h"
#include "whatsapp/ios/writer/MessageTypes.h"
#include "whatsapp/ios/writer/NewRows.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"
#include "whatsapp/model/ReadAhead.h"

namespace quendal {
namespace {

constexpr PageStepLog kLog = {"Batch insert message failed.", "inserted_msg", 1000};

constexpr int kStatusViewOnce = 5;
constexpr int kStatusViewed = 8;

// A received text gets an item even when it has neither preview nor quote, while a text of one's
// own needs one of the two.
bool NeedsMediaItem(const WhatsappMsg& message) {
  if (message.kind == kMsgNumberChanged) return false;  // Its "preview" is the two numbers.
  return message.kind == kMsgMedia || (message.kind == kMsgText && message.from_me == 0) ||
         !message.quoted_key_id.empty() || HasPreview(message.media);
}

// For these two media the view_once flag decides between 5 and 8, and the Android status is
// ignored. Others have their status translated, which also depends on direction and on whether the
// chat is a group.
int StatusOf(const WhatsappChat& chat, const WhatsappMsg& message) {
  const MediaType medium = message.media.media_type;
  if (medium == kMediaAnType42 || medium == kMediaAnType43) {
    return message.view_once ? kStatusViewOnce : kStatusViewed;
  }
  return AnStatusToIosStatus(message.status, message.from_me != 0, chat.is_group);
}

// ZLASTSESSION is not among them: which message is a chat's last is known only at the very end.
void SetCommonColumns(const WhatsappChat& chat, const WhatsappMsg& message, Row& row) {
  SetObjectColumns(row, kEntityMessage, message.row_id);
  ios_message::SetFixedColumns(row);
  row.Set("ZFLAGS",
          message.media.media_type == kMediaContactArray ? ios_message::kFlagSeveralContacts : 0);
  row.Set("ZGROUPEVENTTYPE", _GetIOSMessageGroupEventType(message));
  row.Set("ZMESSAGETYPE", _GetIOSMessageType(message.kind, message.media));
  row.Set("ZSORT", message.seq);
  row.Set("ZSTANZAID", message.key_id);
  row.Set("ZMESSAGEDATE", IosSecondsFromUnix(message.timestamp));
  row.Set("ZCHATSESSION", chat.chat_id);
  if (message.starred != 0) row.Set("ZSTARRED", 1);
}

}  // namespace

int WhatsappIosConvertAlgorithm::ConvertMsg(bool own_transaction) {
  return RunPageStep(data_manager_.dst_db_, own_transaction, kLog, [&](size_t& count) {
    // The counter runs on across pages, so the page's share is a difference: 1200 before and 1700
    // after make 500.
    const uint32_t written_before = data_manager_.converted_msg_count_;
    RETURN_IF_ERROR(_WriteMessages());
    count = data_manager_.converted_msg_count_ - written_before;
    return kOk;
  });
}

int WhatsappIosConvertAlgorithm::_WriteMessages() {
  // Messages of rejected chats are only counted as left out; the filter below keeps them from
  // being written.
  for (const auto& [jid, chat] : data_manager_.chats_) {
    if (chat->valid) continue;
    data_manager_.left_out_.Add("messages of rejected chats", std::ssize(chat->messages));
  }
  const auto page = MessagesByChat(data_manager_, [](const auto& chat) { return chat.valid; });
  _NoteBroadcastKeys(page);
  TableWriter table(data_manager_.dst_db_, kEntityMessage.table);
  RETURN_IF_ERROR(ForEachReadingAhead(page, [&](const MessageInChat& item) {
    RETURN_IF_ERROR(CheckStop());
    // Has to come before the insert, since _FillMessage reads the row_id assigned here.
    _DealMsgOfChat(*item.chat, *item.message);
    return table.Insert([&](Row& row) { return _FillMessage(*item.chat, *item.message, row); });
  }));
  // Message keys come from converted_msg_count_ and not from StartNextObject, so the entity's
  // highest key has to be brought up to it.
  RaisePrimaryKey(data_manager_.ios_primary_keys_, kEntityMessage.name,
                  data_manager_.converted_msg_count_);
  return kOk;
}

// Gives the message its key and notes it wherever other rows will ask for it.
void WhatsappIosConvertAlgorithm::_DealMsgOfChat(WhatsappChat& chat, WhatsappMsg& message) {
  // Keys run on from page to page: a count of 41 gives this message 42. last_message_id is
  // overwritten each time and so ends as the key of the chat's last message written.
  message.row_id = ++data_manager_.converted_msg_count_;
  chat.last_message_id = message.row_id;
  ++chat.message_counter;
  if (message.kind == kMsgText && HasPreview(message.media)) data_item_msgs_.push_back(&message);
}

int WhatsappIosConvertAlgorithm::_FillMessage(const WhatsappChat& chat, const WhatsappMsg& message,
                                              Row& row) {
  SetCommonColumns(chat, message, row);
  // Independent of the branch below, so a system event that quotes a message gets an item too.
  if (NeedsMediaItem(message)) _DealMsgOfMediaType(message, row);
  return IsSystemEvent(message.kind) ? _UpdateMsgOfSystemType(chat, message, row)
                                     : _UpdateIOSMsgTextMedia(chat, message, row);
}

void WhatsappIosConvertAlgorithm::_DealMsgOfMediaType(const WhatsappMsg& message, Row& row) {
  // The item's row does not exist yet. Its key is fixed now, so that the message can point to it,
  // and is queued for ConvertMediaItem to use.
  const int64_t key = ++data_manager_.media_item_count_;
  media_item_msgs_.push_back({key, &message});
  row.Set("ZMEDIAITEM", key);

  const WhatsappMedia& media = message.media;
  // A file is filed under the month of its message. An event without a file goes by its own date,
  // so 1700000000 gives "event-1700000000"; other items get no section.
  if (!media.file_path.empty()) {
    row.Set("ZMEDIASECTIONID", MonthSectionId(message.timestamp));
  } else if (media.media_type == kMediaEvent && media.media_url_date > 0) {
    row.Set("ZMEDIASECTIONID", "event-" + std::to_string(media.media_url_date));
  }
}

int WhatsappIosConvertAlgorithm::_UpdateIOSMsgTextMedia(const WhatsappChat& chat,
                                                        const WhatsappMsg& message, Row& row) {
  row.Set("ZSENTDATE", IosSecondsFromUnix(message.timestamp));
  row.Set("ZISFROMME", message.from_me != 0);
  row.Set("ZMESSAGESTATUS", StatusOf(chat, message));
  row.Set("ZTEXT", message.text);
  // Only a message in a one-to-one chat can be the copy of a broadcast, which is recognised by the
  // same key_id and linked to the broadcast's row.
  if (!chat.is_group && !chat.is_broadcast) {
    const auto parent = broadcast_msg_ids_.find(message.key_id);
    if (parent != broadcast_msg_ids_.end()) row.Set("ZPARENTMESSAGE", parent->second);
  }
  // One's own message names only the chat it went to. A received one also needs its author, who in
  // a group is not the chat itself.
  if (message.from_me != 0) {
    row.Set("ZTOJID", chat.jid);
    return kOk;
  }
  row.Set("ZFROMJID", chat.jid);
  return _SetGroupMember(chat, message.member_jid, row);
}

int WhatsappIosConvertAlgorithm::_UpdateMsgOfSystemType(const WhatsappChat& chat,
                                                        const WhatsappMsg& message, Row& row) {
  const EventDetails event = DescribeEvent(message, chat.name);
  row.Set("ZISFROMME", 0);
  row.Set("ZMESSAGESTATUS", 0);
  row.Set("ZFROMJID", chat.jid);
  row.Set("ZTEXT", event.text);
  RETURN_IF_ERROR(_SetGroupMember(chat, event.member_jid, row));
  // Has can tell only after _SetGroupMember has run. The user info is not used; the call is made
  // for its log entry.
  if (event.log_unknown_member && !row.Has("ZGROUPMEMBER")) {
    data_manager_.GetUserInfo(event.member_jid, /*log_missing=*/true);
  }
  return kOk;
}

}  // namespace quendal
