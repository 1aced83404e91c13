// The pages of messages: one loop, and a row reader for each layout.

#include "common/TimeUtil.h"
#include "job/ProgressControl.h"
#include "whatsapp/android/reader/AndroidKinds.h"
#include "whatsapp/android/reader/UnsortedChats.h"
#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"

namespace quendal {
namespace {

constexpr size_t kShortestChatJid = 5;

// The `lookup_tables` of a reply.
constexpr int64_t kLookUpQuote = 2;

constexpr char kMediaTable[] = "message_media";

// A file can do without any of these, but not without its `file_path`.
constexpr std::string_view kMediaDetails[] = {
    "media_key", "file_length", "media_duration", "mime_type",
    "file_hash", "message_url", "media_name",
};

constexpr std::string_view kOfUnlistedChat = "messages whose chat is not in the chat list";

std::string MediaColumns(SQLite3Wrapper& source) {
  std::string columns = "media.message_row_id AS media_row_id, media.file_path";
  for (const std::string_view column : kMediaDetails) {
    if (source.CheckColumnExistFromDb(kMediaTable, column)) {
      columns += Concat(", media.", column);
    } else {
      LogAt(kLogWarning, "{%s} has no column {%s}", kMediaTable, column);
    }
  }
  return columns;
}

std::string CurrentPageQuery(SQLite3Wrapper& source) {
  const bool with_media = source.CheckTableExistFromDb(kMediaTable);
  return Concat(
      "SELECT msg._id, msg.chat_row_id, msg.timestamp, msg.from_me, msg.status, msg.starred, "
      "msg.received_timestamp, msg.key_id, msg.sender_jid_row_id, msg.recipient_count, "
      "msg.text_data, msg.lookup_tables, msg.message_type, sys.action_type, ",
      with_media ? MediaColumns(source) : "NULL AS media_row_id",
      " FROM message msg LEFT JOIN message_system sys ON sys.message_row_id = msg._id",
      with_media ? " LEFT JOIN message_media media ON media.message_row_id = msg._id" : "",
      " WHERE msg._id > ? ORDER BY msg._id LIMIT ?");
}

constexpr std::string_view kLegacyPageQuery =
    "SELECT * FROM messages WHERE _id > ? ORDER BY _id LIMIT ?";

// Whether the row is a message of a conversation. Any other is counted, save the placeholder that
// begins the table, which has neither chat nor time.
bool IsConversationRow(const ResultRow& row, std::string_view chat_jid, LeftOut& left_out) {
  const bool has_time = row["timestamp"].Int() != 0;
  if (chat_jid.size() < kShortestChatJid) {
    if (has_time) left_out.Add(kOfUnlistedChat);
    return false;
  }
  if (has_time && chat_jid != kStatusJid) return true;
  left_out.Add(has_time ? "status updates" : "messages without a time");
  return false;
}

// Fills in what both layouts keep under the same names.
void ReadCommonColumns(const ResultRow& row, std::string_view chat_jid, WhatsappMsg& message) {
  message.row_id = row["_id"].Int();
  message.chat_jid = chat_jid;
  message.in_broadcast = IsBroadcastJid(chat_jid);
  message.key_id = row["key_id"].TextView();
  message.status = row["status"].Int();
  message.starred = row["starred"].Int();
  message.recipient_count = row["recipient_count"].Int();
  message.timestamp = row["timestamp"].Int() / kMillisecondsPerSecond;
  message.received_timestamp = row["received_timestamp"].Int() / kMillisecondsPerSecond;
}

}  // namespace

int WhatsappAnParserAlgorithm::GetMsgFromMessage() {
  if (current_page_query_.empty()) current_page_query_ = CurrentPageQuery(source_);
  return ReadPage(current_page_query_, &WhatsappAnParserAlgorithm::ReadCurrentRow);
}

int WhatsappAnParserAlgorithm::GetMsgFromMessages() {
  return ReadPage(kLegacyPageQuery, &WhatsappAnParserAlgorithm::ReadLegacyRow);
}

int WhatsappAnParserAlgorithm::ReadPage(std::string_view sql, RowReader read_row) {
  RETURN_IF_ERROR(source_.ForEachRow(sql, {last_row_id_, model_.limit_}, [&](const ResultRow& row) {
    RETURN_IF_ERROR(CheckStop());
    last_row_id_ = row["_id"].Int();
    return (this->*read_row)(row);
  }));
  model_.offset_ += model_.limit_;
  return kOk;
}

int WhatsappAnParserAlgorithm::ReadCurrentRow(const ResultRow& row) {
  const std::string_view chat_jid = JidOfChatRow(row["chat_row_id"].Int());
  if (!IsConversationRow(row, chat_jid, model_.left_out_)) return kOk;

  WhatsappMsg message;
  ReadCommonColumns(row, chat_jid, message);
  message.from_me = static_cast<int32_t>(row["from_me"].Int());
  message.member_jid = JidOfRow(row["sender_jid_row_id"].Int());
  message.text = row["text_data"].TextView();

  const Value action_type = row["action_type"];
  const int64_t action = action_type.IsNull() ? kAnActionNone : action_type.Int();
  RETURN_IF_ERROR(_GetAnMessageType(row["message_type"].AsInt(), action, message));
  if (row["lookup_tables"].Int() == kLookUpQuote) RETURN_IF_ERROR(_GetAnQuotedMsg(message));
  _GetAnGroupMemberJid(message, action);
  _GetAnMsgSender(message);
  RETURN_IF_ERROR(_GetAnMediaInfoFromMsg(message, row));
  _UpdateAnGroupMemberActive(message);
  AddToPage(std::move(message));
  return kOk;
}

int WhatsappAnParserAlgorithm::ReadLegacyRow(const ResultRow& row) {
  const std::string_view chat_jid = row["key_remote_jid"].TextView();
  if (!IsConversationRow(row, chat_jid, model_.left_out_)) return kOk;

  WhatsappMsg message;
  ReadCommonColumns(row, chat_jid, message);
  message.from_me = static_cast<int32_t>(row["key_from_me"].Int());
  message.member_jid = row["remote_resource"].TextView();
  message.text = row["data"].TextView();
  message.quoted_row_id = row["quoted_row_id"].Int();

  const int64_t action = row["media_size"].Int();
  RETURN_IF_ERROR(_GetAnMessageType(row["media_wa_type"].AsInt(), action, message));
  if (message.quoted_row_id > 0) RETURN_IF_ERROR(_GetAnQuotesMsgs(message));
  if (!_GetAnGroupMemberJid(message, action, row["thumb_image"].BlobView())) {
    Log(kLogTrace, "Unprocess msg: id(%lld)", message.row_id);
    model_.left_out_.Add("group events that name no member");
    return kOk;
  }
  _GetAnMsgSender(message);
  RETURN_IF_ERROR(_GetAnMediaInfoFromMsgs(message, row));
  _UpdateAnGroupMemberActive(message);
  AddToPage(std::move(message));
  return kOk;
}

void WhatsappAnParserAlgorithm::AddToPage(WhatsappMsg&& message) {
  LeftOut& left_out = model_.left_out_;
  const bool lacks_file = IsFileMedia(message.media.media_type) && message.media.file_path.empty();
  if (!model_.InsertMsgList(std::move(message))) {
    // NOLINTNEXTLINE(bugprone-use-after-move): a message that is refused is not moved from.
    const std::string& jid = message.chat_jid;
    if (model_.chats_.contains(jid)) {
      left_out.Add("duplicate messages");
    } else {
      left_out.Add(chats_without_sort_time_.contains(jid) ? kOfChatWithoutSortTime
                                                          : kOfUnlistedChat);
    }
  } else if (lacks_file) {
    left_out.Add("media files whose path is unknown");
  }
}

// Sets the kind and the media type, and the text of the kinds that keep it outside their row.
int WhatsappAnParserAlgorithm::_GetAnMessageType(int64_t type, int64_t action,
                                                 WhatsappMsg& message) {
  message.media.media_type = MediaTypeOfAndroidType(type);
  if (const auto missed = side_.missed_call_is_video.find(message.row_id);
      missed != side_.missed_call_is_video.end()) {
    message.kind = missed->second ? kMsgMissedVideoCall : kMsgMissedVoiceCall;
    return kOk;
  }

  message.kind = KindOfAndroidMessage(type, action, message.in_broadcast);
  if (message.kind == kMsgGroupVoiceCall) message.kind = _CheckCallLogType(message);
  if (message.kind == kMsgEphemeralSetting) return _UpdateMessageData(message);

  const bool is_text =
      message.kind == kMsgText ||
      (action == kAnActionNone && (type == kAnTypeText || type == kAnTypeTemplate));
  return is_text && message.text.empty() ? _UpdateDataFromFtsContent(message) : kOk;
}

// The text of a group call's notice is the call's id.
MMessageType WhatsappAnParserAlgorithm::_CheckCallLogType(WhatsappMsg& message) const {
  const auto call = side_.call_is_video.find(Concat("call:", message.text));
  if (call == side_.call_is_video.end()) return kMsgUnknown;
  message.from_me = 0;
  return call->second ? kMsgGroupVideoCall : kMsgGroupVoiceCall;
}

int WhatsappAnParserAlgorithm::_UpdateDataFromFtsContent(WhatsappMsg& message) {
  return AllowMissingTable(side_.template_text.FirstRow(
      {message.row_id}, [&](const ResultRow& row) { message.text = row.at(0).AsText(); }));
}

int WhatsappAnParserAlgorithm::_UpdateMessageData(WhatsappMsg& message) {
  return side_.ephemeral_setting.FirstRow({message.row_id}, [&](const ResultRow& row) {
    message.text = std::to_string(row["setting_duration"].Int());
  });
}

int WhatsappAnParserAlgorithm::_GetAnQuotedMsg(WhatsappMsg& message) {
  return AllowMissingTable(side_.quote.FirstRow({message.row_id}, [&](const ResultRow& row) {
    message.quoted_key_id = row["key_id"].TextView();
    message.quoted_type = static_cast<int32_t>(row["message_type"].Int());
    message.quoted_timestamp = row["timestamp"].Int();
    message.quoted_text = row["text_data"].TextView();
    message.quoted_from_me = static_cast<int32_t>(row["from_me"].Int());

    const int64_t sender = row["sender_jid_row_id"].Int();
    message.quoted_participant = sender != 0 || message.quoted_from_me == 1
                                     ? JidOfRow(sender)
                                     : JidOfChatRow(row["chat_row_id"].Int());
  }));
}

int WhatsappAnParserAlgorithm::_GetAnQuotesMsgs(WhatsappMsg& message) {
  const auto read_quote = [&](const ResultRow& row) {
    message.quoted_key_id = row["key_id"].TextView();
    message.quoted_text = row["data"].TextView();
    message.quoted_from_me = static_cast<int32_t>(row["key_from_me"].Int());

    const std::string_view chat_jid = row["key_remote_jid"].TextView();
    const std::string_view sender = row["remote_resource"].TextView();
    message.quoted_participant = sender.empty() && message.quoted_from_me != 1 ? chat_jid : sender;
    if (chat_jid != message.chat_jid) message.quoted_remote_jid = chat_jid;
  };
  return AllowMissingTable(side_.legacy_quote.FirstRow({message.quoted_row_id}, read_quote));
}

void WhatsappAnParserAlgorithm::_GetAnMsgSender(WhatsappMsg& message) {
  if (message.from_me == 1) return;
  message.sender_jid = message.member_jid.empty() ? message.chat_jid : message.member_jid;
  EnsureUser(message.sender_jid);
}

}  // namespace quendal
