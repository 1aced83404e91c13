/*
 * Reads messages page by page, converts them with the fillers of the layout at hand and sorts them
 * into the lists of their chats. A page runs through `ReadPage`: the query hands its rows to
 * `ReadOlderRow` or `ReadCurrentRow`, these pass finished messages to `Append`, and
 * `DealOutMessages` moves them into the page at the end. Rows that do not become messages are
 * counted by reason in `gWhatsAppData.left_out`. Both layouts share `last_row_id_`, so one reader
 * must serve one layout only.
 */
#include "whatsapp/older/to_ios/AnPageReader.h"

#include <unordered_map>
#include <utility>

#include "common/Protobuf.h"
#include "whatsapp/android/reader/SideTables.h"
#include "whatsapp/ios/MessageMetadata.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

// The columns are named, so that a table that lacks one is refused instead of read as blanks.
constexpr char kOlderColumns[] =
    "_id, key_remote_jid, key_from_me, key_id, remote_resource, timestamp, received_timestamp, "
    "data, recipient_count, starred, status, quoted_row_id, latitude, longitude, media_wa_type, "
    "media_size, media_url, media_mime_type, media_name, media_caption, media_hash, "
    "media_duration, origin, thumb_image, raw_data";
// The columns have no table prefix, so each name may occur in just one of the two joined tables;
// SQLite refuses an ambiguous one. A message without a system action gets -1, which keeps it apart
// from an action numbered 0.
constexpr char kCurrentColumns[] =
    "_id, chat_row_id, from_me, key_id, sender_jid_row_id, timestamp, received_timestamp, "
    "text_data, recipient_count, starred, status, message_type, origin, "
    "ifnull(action_type, -1) AS act_type";
constexpr char kCurrentJoin[] = " LEFT JOIN message_system ON _id = message_row_id";

// Continues after the last row id instead of using an offset, so that a late page costs no more
// than an early one and gaps in the ids do no harm. The order by `_id` is what makes this work:
// without it, rows could be skipped.
std::string PageSql(SQLite3Wrapper& db, const char* table, std::string_view columns,
                    std::string_view join = "") {
  // Only a group event that lists no members needs this one.
  const bool has_hash = HasTable(db, table) && db.CheckColumnExistFromDb(table, "participant_hash");
  return Concat("SELECT ", columns, has_hash ? ", participant_hash" : "", " FROM ", table, join,
                " WHERE _id > ? ORDER BY _id LIMIT ?");
}

// For a row that is no chat message. The placeholder that begins the table has neither chat nor
// time, and does not count.
void CountOtherRow(std::string_view chat_jid, int64_t timestamp) {
  // Examples: a row with a time and the status address counts as a status update; one with a time
  // and another address, or none, as of an unlisted chat; one without a time counts only if its
  // address has an "@".
  LeftOut& left_out = gWhatsAppData.left_out;
  if (timestamp != 0) {
    left_out.Add(chat_jid == kStatusJid ? "status updates" : kOfUnlistedChat);
  } else if (Contains(chat_jid, "@")) {
    left_out.Add("messages without a time");
  }
}

// For a message that a filler refused.
void CountDropped(const MMessageInfo& message) {
  LeftOut& left_out = gWhatsAppData.left_out;
  // Works out the reason from the message alone, by repeating the first test of `ReadCurrentRow`.
  // After that the type decides, because `UpdateAnGroupMemberJid` cannot refuse a type that names
  // no members. A new reason for refusing needs a case here.
  if (!IsAnMessageNeeded(message)) return left_out.Add("notices that iOS does not have");
  left_out.Add(NamesMembers(message.type) ? "group events that name no member"
                                          : "media messages without their details");
}

// Nests three levels: the product's fields, the offer that holds the product and its owner, and
// the record that holds the offer. Inner records are encoded first, since their length precedes
// them in the outer one. The price goes in as stored, without conversion.
Bytes ProductRecord(const DbOneLineData& row) {
  using namespace metadata;
  using protobuf::Writer;
  const Bytes product = Writer()
                            .AddText(kProductId, row["product_id"].text)
                            .AddText(kProductTitle, row["title"].text)
                            .AddText(kProductDescription, row["description"].text)
                            .AddText(kProductCurrency, row["currency_code"].text)
                            .AddVarint(kProductPrice, row["amount_1000"].int_value)
                            .AddVarint(kProductImageCount, row["product_image_count"].int_value)
                            .Take();
  const Bytes offer =
      Writer().AddBytes(kOfferProduct, product).AddText(kOfferOwner, row["raw_string"].text).Take();
  return Writer().AddBytes(kOffer, offer).Take();
}

// iOS shows the caption of these as the message's text.
bool HasCaption(MMediaKind kind) {
  return IsAnyOf(kind, MMediaKind::kImage, MMediaKind::kVideo, MMediaKind::kAnimatedImage);
}

}  // namespace

AnPageReader::AnPageReader(SQLite3Wrapper& db, const AnJidMap& chat_jids, const AnJidMap& jids)
    : db_(db),
      chat_jids_(chat_jids),
      jids_(jids),
      older_rows_(db, PageSql(db, kAnTableNameMessages, kOlderColumns)),
      current_rows_(db, PageSql(db, kAnTableNameOldMessage, kCurrentColumns, kCurrentJoin)),
      side_tables_(db),
      details_(db) {}

// Expects `query` to take the last row id and the limit, in that order. If the query fails, the
// rows already read are not dealt out, though their chats may have entries in the page.
int AnPageReader::ReadPage(DbQuery& query, int64_t limit, const auto& read_row) {
  read_.clear();
  lists_.clear();
  RETURN_IF_ERROR(query.ForEachRow({last_row_id_, limit}, [&](const DbOneLineData& row) {
    // Set before the row is read, so that a dropped row also moves the position on. Otherwise a
    // page whose rows are all dropped would be read again and again.
    last_row_id_ = row["_id"].int_value;
    read_row(row);
  }));
  DealOutMessages();
  // The fillers cannot report failures of the tables they look things up in, so these are
  // collected once per page, as is a failed thumbnail.
  RETURN_IF_ERROR(side_tables_.code());
  RETURN_IF_ERROR(details_.code());
  return gWhatsAppData.thumbnail_code;
}

int AnPageReader::GetAnMessages(MessagesByChat& page, int64_t limit) {
  return LogCode(ReadPage(older_rows_, limit, [&](const auto& row) { ReadOlderRow(row, page); }));
}

int AnPageReader::GetAnMessage(MessagesByChat& page, int64_t limit) {
  // The member lists are read once, on the first page, and kept for the later ones. A missing
  // table leaves them empty.
  if (!participants_) {
    RETURN_IF_ERROR(
        AllowMissingTable(GetParticipantDealObjectLists(db_, jids_, participants_.emplace())));
  }
  return LogCode(
      ReadPage(current_rows_, limit, [&](const auto& row) { ReadCurrentRow(row, page); }));
}

void AnPageReader::ReadOlderRow(const DbOneLineData& row, MessagesByChat& page) {
  const std::string& chat_jid = row["key_remote_jid"].text;
  const int64_t timestamp = row["timestamp"].int_value;
  if (!IsChatMessage(chat_jid, timestamp)) return CountOtherRow(chat_jid, timestamp);
  std::vector<MMessageInfo>& messages = page[chat_jid];
  MMessageInfo message;
  if (!FillAnMessage(row, side_tables_, message)) return CountDropped(message);
  // A caption fills in only where the message has no text of its own.
  if (HasCaption(message.media.type) && message.data.empty()) {
    message.data = message.media.media_caption;
  }
  UpdateAnQuotedMsg(message);
  Append(messages, std::move(message), row["_id"].int_value);
}

void AnPageReader::ReadCurrentRow(const DbOneLineData& row, MessagesByChat& page) {
  const std::string& chat_jid = JidOfRow(chat_jids_, row["chat_row_id"].int_value);
  const int64_t row_id = row["_id"].int_value;
  const int64_t timestamp = row["timestamp"].int_value;
  // An empty address here means that the chat's row id is not in `chat_jids_`.
  if (chat_jid.empty() && timestamp != 0) LogDroppedMessage(row_id);
  if (!IsChatMessage(chat_jid, timestamp)) return CountOtherRow(chat_jid, timestamp);
  std::vector<MMessageInfo>& messages = page[chat_jid];

  const std::string& sender_jid = JidOfRow(jids_, row["sender_jid_row_id"].int_value);
  // Fetched once for both the file's size and the media details. The row is empty for a message
  // without a medium.
  const DbOneLineData& media_row = GetAnMessageMediaData(details_, row_id);
  MMessageInfo message;
  UpdateAnMessageType(chat_jid, row, message, side_tables_.missed_calls);
  UpdateAnMsgCommonInfo(chat_jid, sender_jid, media_row["file_length"].int_value,
                        GetLocationData(details_, row_id), row, message);
  // The tests run from left to right and stop at the first refusal. `CountDropped` depends on this
  // order when it names the reason.
  if (!IsAnMessageNeeded(message) ||
      !UpdateAnGroupMemberJid(message, row, jids_, *participants_,
                              side_tables_.participant_history) ||
      !UpdateAnMediaInfo(message, row, media_row, details_)) {
    LogDroppedMessage(row_id);
    return CountDropped(message);
  }
  UpdateAnMsgSender(row, chat_jid, sender_jid, message);
  UpdateAnQuotedMsg(message, row_id);
  UpdateAnData(details_, message, row_id);
  Append(messages, std::move(message), row_id);
}

// Takes the message over and remembers which list it belongs to. The pointers in `lists_` are used
// only after the last row, so the lists in the page must not move while further chats are added.
void AnPageReader::Append(std::vector<MMessageInfo>& messages, MMessageInfo&& message,
                          int64_t row_id) {
  if (message.media.type == MMediaKind::kProduct) {
    UpdateAnMessageProduct(message.media.media_info, row_id);
  }
  UpdateAnGroupMemberActive(message);
  UpdateAnMsgList(read_, std::move(message));
  // Matches `lists_` to whatever number of messages `UpdateAnMsgList` has added. If `read_` grows
  // from 4 to 6, entries 4 and 5 both get this chat.
  lists_.resize(read_.size(), &messages);
}

// A message is a large record, and a page may touch thousands of chats. Growing each list a message
// at a time would cost the more, the more chats there are.
void AnPageReader::DealOutMessages() {
  // For messages of chats A, B, A, A, B the counts are 3 and 2, so each list grows at most once.
  // The messages are then moved in the order of their rows, which keeps the order within a chat.
  std::unordered_map<std::vector<MMessageInfo>*, size_t> counts;
  for (std::vector<MMessageInfo>* list : lists_) ++counts[list];
  for (const auto& [list, count] : counts) list->reserve(list->size() + count);
  for (size_t i = 0; i < read_.size(); ++i) lists_[i]->push_back(std::move(read_[i]));
}

void AnPageReader::UpdateAnQuotedMsg(MMessageInfo& message) {
  // Row ids below 1 stand for no quote.
  if (message.quoted_row_id < 1) return;
  const DbOneLineData& quote = details_.older_quotes.FirstRow(message.quoted_row_id);
  if (quote.empty() || !quote.HasAll({"key_remote_jid", "key_id", "remote_resource"})) return;
  const std::string& chat_jid = quote["key_remote_jid"].text;
  message.quoted_key_id = quote["key_id"].text;
  message.quoted_remote_resource = quote["remote_resource"].text;
  // Set only when the quoted message lies in another chat than this one.
  if (chat_jid != message.key_remote_jid) message.quoted_chat_jid = chat_jid;
}

void AnPageReader::UpdateAnQuotedMsg(MMessageInfo& message, int64_t row_id) {
  if (row_id < 1) return;
  const DbOneLineData& quote = details_.quotes.FirstRow(row_id);
  if (quote.empty() || !quote.HasAll({"chat_row_id", "sender_jid_row_id", "key_id", "from_me"})) {
    return;
  }
  const std::string& chat_jid = JidOfRow(chat_jids_, quote["chat_row_id"].int_value);
  const int64_t sender = quote["sender_jid_row_id"].int_value;
  // A quote without a sender that the owner did not write comes from the chat's partner, whose
  // address is the chat's. With sender 0 and `from_me` 0 the result is the chat's address; with
  // sender 17 it is entry 17 of `jids_`.
  const bool from_partner = sender == 0 && quote["from_me"].int_value != 1;
  message.quoted_key_id = quote["key_id"].text;
  message.quoted_remote_resource = from_partner ? chat_jid : JidOfRow(jids_, sender);
  if (chat_jid != message.key_remote_jid) message.quoted_chat_jid = chat_jid;
}

void AnPageReader::UpdateAnMessageProduct(Bytes& metadata, int64_t row_id) {
  const DbOneLineData& product = details_.products.FirstRow(row_id);
  if (product.empty() || !product.HasAll({"raw_string", "product_id", "title", "description",
                                          "currency_code", "amount_1000", "product_image_count"})) {
    return;
  }
  // The existing metadata is carried over first, already encoded, and the product follows as a
  // further field. An early return above leaves the metadata untouched.
  metadata = protobuf::Writer()
                 .AddEncoded(metadata)
                 .AddBytes(metadata::kProductMessage, ProductRecord(product))
                 .Take();
}

}  // namespace quendal
