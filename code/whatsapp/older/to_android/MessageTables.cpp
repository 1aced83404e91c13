#include "whatsapp/older/to_android/MessageTables.h"

#include "whatsapp/model/LeftOutReasons.h"

namespace quendal::older_to_android {
namespace {

constexpr int kCallResultMissed = 2;
constexpr std::string_view kQuotesNotFound = "quotes of later or absent messages";

}  // namespace

MessageTables::MessageTables(SQLite3Wrapper& android, AndroidJidIdMap& jid_ids, LeftOut& left_out)
    : jid_ids_(jid_ids),
      left_out_(left_out),
      messages_(android, "messages", {.on_conflict = OnConflict::kIgnore}),
      quotes_(android, "messages_quotes"),
      missed_calls_(android, "missed_call_logs"),
      call_participants_(android, "missed_call_log_participant",
                         {.on_conflict = OnConflict::kIgnore, .empty_text_as_null = false}),
      products_(android, "message_product", {.empty_text_as_null = false}),
      jid_table_(android, "jid"),
      find_message_(android,
                    "SELECT * FROM messages "
                    "WHERE key_remote_jid = ? AND key_from_me = ? AND key_id = ?"),
      delete_quote_(android, "DELETE FROM messages_quotes WHERE _id = ?"),
      mark_chat_(android, "update chat_list set my_messages=1 where key_remote_jid=?") {}

int MessageTables::Add(const AndroidMessage& message, bool offers_product) {
  int64_t quoted_row_id = 0;
  RETURN_IF_ERROR(ConvertMsgHasQuote(message, quoted_row_id));
  RETURN_IF_ERROR(InsertAndroidMessage(message, quoted_row_id));
  if (!messages_.stored()) {
    left_out_.Add(left_out::kDuplicates);
    return quoted_row_id != 0 ? delete_quote_.Execute({quoted_row_id}, kErrorWrite) : kOk;
  }

  if (quoted_row_id == 0 && !message.quote.key_id.empty()) left_out_.Add(kQuotesNotFound);
  directions_.insert(message.key_from_me);
  if (message.media_wa_type == kAnMissedCall) {
    return InsertAndroidMissedCallLogs(message, messages_.row_id());
  }
  return offers_product ? InsertAndroidMessageProduct(message.product, messages_.row_id()) : kOk;
}

int MessageTables::UpdateUrlMessageChatList(std::string_view chat_jid) {
  return mark_chat_.Execute({chat_jid}, kErrorUpdate);
}

int MessageTables::InsertAndroidMessage(const AndroidMessage& message, int64_t quoted_row_id) {
  return messages_.Insert([&](Row& row) {
    row.Set("key_remote_jid", message.key_remote_jid);
    row.Set("key_from_me", message.key_from_me);
    row.Set("key_id", message.key_id);
    row.Set("status", message.status);
    row.Set("needs_push", message.needs_push);
    row.Set("data", message.data);
    row.Set("timestamp", message.timestamp);
    row.Set("media_url", message.media_url);
    row.Set("media_mime_type", message.media_mime_type);
    row.Set("media_wa_type", std::to_string(message.media_wa_type));
    row.Set("media_size", message.media_size);
    row.Set("media_name", message.media_name);
    row.Set("media_hash", message.media_hash);
    row.Set("media_duration", message.media_duration);
    row.Set("origin", message.origin);
    row.Set("latitude", message.latitude);
    row.Set("longitude", message.longitude);
    row.Set("thumb_image", message.thumb_image);
    row.Set("remote_resource", message.remote_resource);
    row.Set("received_timestamp", message.timestamp);
    row.Set("send_timestamp", message.send_timestamp);
    row.Set("receipt_server_timestamp", message.timestamp);
    row.Set("receipt_device_timestamp", NullIfZero(message.timestamp));
    row.Set("raw_data", message.raw_data);
    row.Set("recipient_count", NullIfZero(message.recipient_count));
    row.Set("media_caption", message.media_caption);
    row.Set("mentioned_jids", message.mentioned_jids);
    row.Set("quoted_row_id", quoted_row_id);
    row.Set("starred", NullIfZero(message.starred));
    row.Set("forwarded", message.forwarded);
  });
}

// In this layout a reply points at a copy of its own, not at the message that it answers.
int MessageTables::ConvertMsgHasQuote(const AndroidMessage& reply, int64_t& quoted_row_id) {
  const Quote& quote = reply.quote;
  if (quote.key_id.empty()) return kOk;
  RETURN_IF_ERROR(quotes_.Insert([&](Row& copy) {
    if (!quote.jid.empty() && quote.jid != reply.key_remote_jid) {
      RETURN_IF_ERROR(GetQuotedMessage(quote.jid, quote.key_id, copy));
    }
    return copy.Has("key_id") ? kOk : GetQuotedMessage(reply.key_remote_jid, quote.key_id, copy);
  }));
  quoted_row_id = quotes_.row_id();
  return kOk;
}

// The index has the direction before the key, so without one SQLite would walk the whole chat.
int MessageTables::GetQuotedMessage(std::string_view chat_jid, std::string_view key_id, Row& copy) {
  const auto take = [&](const ResultRow& quoted) {
    copy.SetAll(quoted);
    copy.Unset("_id");
  };
  for (const int32_t from_me : directions_) {
    RETURN_IF_ERROR(find_message_.FirstRow({chat_jid, from_me, key_id}, take));
    if (copy.Has("key_id")) break;
  }
  return kOk;
}

int MessageTables::InsertAndroidMissedCallLogs(const AndroidMessage& call, int64_t message_row_id) {
  RETURN_IF_ERROR(missed_calls_.Insert([&](Row& row) {
    row.Set("message_row_id", message_row_id);
    row.Set("timestamp", call.timestamp);
    row.Set("video_call", call.video_call);
  }));
  return InsertAndroidMissedCallLogParticipant(call.data, missed_calls_.row_id());
}

// The text of a group call ends in ";<participant>,<participant>".
int MessageTables::InsertAndroidMissedCallLogParticipant(std::string_view data,
                                                         int64_t call_row_id) {
  const size_t semicolon = data.find(';');
  if (semicolon == data.npos) return kOk;
  for (const std::string& jid : SplitString(data.substr(semicolon + 1), ",")) {
    RETURN_IF_ERROR(call_participants_.Insert([&](Row& row) {
      row.Set("call_logs_row_id", call_row_id);
      row.Set("jid", jid);
      row.Set("call_result", kCallResultMissed);
    }));
  }
  return kOk;
}

int MessageTables::InsertAndroidMessageProduct(const Product& product, int64_t message_row_id) {
  int64_t owner_row_id = 0;
  if (const std::string& owner = product.business_owner_jid; !owner.empty()) {
    RETURN_IF_ERROR(InsertAndroidJidRecord(jid_table_, owner, jid_ids_));
    if (jid_ids_.contains(owner)) owner_row_id = jid_ids_.at(owner);
  }
  return products_.Insert([&](Row& row) {
    row.Set("message_row_id", message_row_id);
    row.Set("business_owner_jid", owner_row_id);
    row.Set("product_id", product.id);
    row.Set("title", product.title);
    row.Set("description", NullIfEmpty(product.description));
    row.Set("currency_code", product.currency_code);
    row.Set("amount_1000", product.amount_1000);
    row.Set("product_image_count", product.image_count);
  });
}

}  // namespace quendal::older_to_android
