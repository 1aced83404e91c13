// The `message` table.

#include <algorithm>

#include "job/ProgressControl.h"
#include "sqlite/BatchWriter.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"
#include "whatsapp/model/LeftOutReasons.h"
#include "whatsapp/model/ReadAhead.h"

namespace quendal {
namespace {

constexpr char kMsgTableNameEx[] = "message";
constexpr int32_t kLookupTables = 2;

constexpr double kPercentBeforePages = 15;
constexpr double kPercentOfPages = 80;
constexpr double kPassesPerMessage = 2;

void FillMessage(const MessageRow& source, Row& row) {
  const WhatsappMsg& message = *source.message;
  const int64_t time = message.received_timestamp;
  row.Set("_id", source.id);
  row.Set("chat_row_id", message.chat_row_id);
  row.Set("from_me", source.from_me);
  row.Set("key_id", message.key_id);
  row.Set("sender_jid_row_id", source.sender_jid_row_id);
  row.Set("status", message.status);
  row.Set("broadcast", source.broadcast);
  row.Set("recipient_count", source.recipient_count);
  row.Set("origin", message.media.media_origin);
  row.Set("timestamp", time);
  row.Set("received_timestamp", message.from_me == 0 ? time : 0);
  row.Set("receipt_server_timestamp", time);
  row.Set("message_type", source.message_type);
  row.Set("text_data", source.text);
  row.Set("starred", message.starred);
  row.Set("lookup_tables", kLookupTables);
  row.Set("sort_id", message.sort_id);
}

}  // namespace

int WhatsappAnConvertAlgorithm::ConvertMsgEx() {
  std::vector<MessageRow> rows;
  RETURN_IF_ERROR(MapPage(rows));
  return db_.InTransaction([&] {
    RETURN_IF_ERROR(WriteMessages(rows));
    return _ConvertLimitTimeMessage();
  });
}

int WhatsappAnConvertAlgorithm::ConvertMessageQuoted() {
  return _ConvertQuoteMessagesBatch(db_, std::exchange(replies_, {}), model_.left_out_);
}

int WhatsappAnConvertAlgorithm::_ConvertQuoteMessageEx(WhatsappMsg& reply) {
  bool is_written = false;
  RETURN_IF_ERROR(
      WriteOneQuote(db_, {reply.row_id, reply.chat_row_id, reply.quoted_key_id}, is_written));
  if (is_written) reply.lookup_tables = kLookupTables;
  return kOk;
}

void WhatsappAnConvertAlgorithm::EndPage() {
  page_.clear();
  model_.calls_.clear();
  for (const auto& [jid, chat] : model_.chats_) {
    if (chat->hidden != 0) model_.left_out_.Add(left_out::kHiddenChats, chat->messages.size());
    chat->messages.clear();
  }
}

int WhatsappAnConvertAlgorithm::CountMessage() {
  progress_.ReportPercent(kPercentBeforePages + kPercentOfPages * ++model_.progress_msg_count_ /
                                                    (kPassesPerMessage * model_.total_msg_count_));
  return CheckStop();
}

// Goes chat by chat: the row ids of contacts and the broadcast marks depend on that order.
int WhatsappAnConvertAlgorithm::MapPage(std::vector<MessageRow>& rows) {
  const auto page = MessagesByChat(model_, [](const auto& chat) { return chat.hidden == 0; });
  rows.reserve(page.size());
  return ForEachReadingAhead(page, [&](const MessageInChat& item) {
    const auto [chat, message] = item;
    message->chat_row_id = chat->chat_id;
    std::optional<MessageRow> row = _ConvertTypeForAnEx(*message, *chat, model_, jids_);
    if (!row) {
      if (!IsMissedCall(*message)) model_.left_out_.Add(left_out::kNotices);
      return kOk;
    }
    if (chat->is_broadcast) broadcast_key_ids_.insert(message->key_id);
    row->broadcast = broadcast_key_ids_.contains(message->key_id);
    rows.push_back(std::move(*row));
    return kOk;
  });
}

// Goes by `_id`, so that SQLite only ever appends to this table and to the side tables.
int WhatsappAnConvertAlgorithm::WriteMessages(std::vector<MessageRow>& rows) {
  std::ranges::stable_sort(rows, {}, &MessageRow::id);

  BatchWriter messages(db_, kMsgTableNameEx, {.on_conflict = OnConflict::kIgnore});
  RETURN_IF_ERROR(ForEachReadingAhead(rows, [&](MessageRow& source) {
    RETURN_IF_ERROR(messages.Add([&](Row& row) {
      FillMessage(source, row);
      if (&source != &rows.front()) return;
      Log(kLogInfo, "\n[%s]\n", InsertSql(kMsgTableNameEx, row, OnConflict::kIgnore));
    }));
    // The table refuses a message without a key id, and nothing else.
    if (source.message->key_id.empty()) {
      model_.left_out_.Add(left_out::kNoKeyId);
    } else {
      NoteWritten(std::move(source));
    }
    return CountMessage();
  }));
  return messages.Flush();
}

void WhatsappAnConvertAlgorithm::NoteWritten(MessageRow&& row) {
  const WhatsappMsg& message = *row.message;
  const LastMessage candidate = {PreviewRankOf(row), message.received_timestamp, row.id};
  LastMessage& last = last_messages_.try_emplace(message.chat_row_id, candidate).first->second;
  last = std::max(last, candidate);

  if (message.kind == kMsgMedia && message.media.media_type == kMediaUnknown) {
    model_.left_out_.Add(left_out::kUnknownMedia);
  }
  if (!message.quoted_key_id.empty()) {
    replies_.push_back({row.id, message.chat_row_id, message.quoted_key_id});
  }
  if (row.side_tables != kNoSideTable) page_.push_back(std::move(row));
}

}  // namespace quendal
