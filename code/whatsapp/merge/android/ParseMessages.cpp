// The backup's messages, a chat at a time: which are copied, and with which side tables.

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sqlite/SqliteUtil.h"
#include "whatsapp/merge/KeyRuns.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/android/ParseMergeDataToAndroid.h"
#include "whatsapp/merge/android/PhoneQueries.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

// The app's placeholder row has the chat -1.
constexpr char kCountQuery[] =
    "SELECT count(*) AS total, count(c._id) AS of_hidden_chats FROM message "
    "LEFT JOIN chat c ON c._id = chat_row_id AND hidden IS NOT 0 WHERE chat_row_id IS NOT -1";

// Messages read at once: their rows are read in a few passes rather than sought one by one.
constexpr size_t kPage = 4096;

constexpr int64_t kTypeText = 0;
constexpr int64_t kTypeSystem = 7;

struct CopiedType {
  int64_t message_type;
  MsgType kinds[2] = {};
};

// Other types (polls, events, products and more) live in side tables that the transfer lacks.
constexpr CopiedType kCopiedTypes[] = {
    {kTypeText},
    {1, {kKindMedia}},  // Image.
    {2, {kKindMedia}},  // Audio.
    {3, {kKindMedia}},  // Video.
    {4, {kKindContact}},
    {5, {kKindThumbnail, kKindLocation}},
    {kTypeSystem, {kKindSystem}},
    {9, {kKindMedia}},                      // Document.
    {13, {kKindMedia}},                     // GIF.
    {14, {kKindContact}},                   // Several contacts.
    {15},                                   // Deleted by its sender.
    {16, {kKindThumbnail, kKindLocation}},  // Live location.
    {20, {kKindMedia}},                     // Sticker.
    {25, {kKindMedia}},                     // Image of a business template.
    {26, {kKindMedia}},                     // Document of a business template.
    {36, {kKindEphemeralSetting}},
    {42, {kKindMedia, kKindViewOnce}},
    {43, {kKindMedia, kKindViewOnce}},
    {64},  // Deleted by an admin.
    {90, {kKindCall}},
};

// Values of a system message's `action_type`.
constexpr int64_t kActionEphemeralSetting = 56;
constexpr int64_t kActionsWithParticipants[] = {2,  3,  4,  5,  9,  12,  13,  14,  15,
                                                16, 20, 79, 81, 90, 106, 124, 127, 144};

// The value of `lookup_tables` that makes the app look for a quote. A row that sets none may have
// one too.
constexpr int64_t kLookUpQuote = 2;

bool MayHaveQuote(const WAMessage& message) {
  const int64_t lookup_tables = message.lookup_tables.value_or(0);
  return lookup_tables == 0 || lookup_tables == kLookUpQuote;
}

MsgType KindOfAction(int64_t action) {
  if (action == kActionEphemeralSetting) return kKindEphemeralSetting;
  const bool has_participants = std::ranges::count(kActionsWithParticipants, action) != 0;
  return has_participants ? kKindSystemParticipants : kKindNone;
}

// Columns of `message` that an older version of the app lacks. A row of such a store reads, in
// their place, what the app would have had there, as a copy always wrote it.
struct NewerColumn {
  const char* name;
  const char* stand_in;
};
constexpr NewerColumn kNewerColumns[] = {
    {"received_timestamp", "m.timestamp"}, {"receipt_server_timestamp", "m.timestamp"},
    {"participant_hash", "NULL"},          {"origination_flags", "NULL"},
    {"message_add_on_flags", "0"},         {"view_mode", "0"},
};

// The query that reads a message, with the newer columns that the phone's store has.
std::string MessageQuery(SQLite3Wrapper& backup) {
  const std::string_view query = kMessageQuery;
  const size_t from = query.find(" FROM ");
  std::string columns;
  for (const NewerColumn& column : kNewerColumns) {
    columns += Concat(", ", ColumnOrStandIn(backup, "message", column.name, column.stand_in, "m."));
  }
  return Concat(query.substr(0, from), columns, query.substr(from));
}

std::optional<int64_t> IntOrNull(const Value& value) {
  return value.IsNull() ? std::nullopt : std::optional(value.Int());
}

// Without what has to be renumbered.
WAMessage MessageOf(const ResultRow& row) {
  const Value participant_hash = row["participant_hash"];
  return {.old_id = row["_id"].Int(),
          .message_type = row["message_type"].Int(),
          .action_type = row["action_type"].Int(),
          .starred = row["starred"].Int(),
          .status = row["status"].Int(),
          .origin = row["origin"].Int(),
          .recipient_count = row["recipient_count"].Int(),
          .broadcast = row["broadcast"].Int(),
          .timestamp = row["timestamp"].Int(),
          .from_me = row["from_me"].Int() == 1,
          .text_data = row["text_data"].Text(),
          .key_id = row["key_id"].Text(),
          .sender_jid = row["sender"].Text(),
          .received_timestamp = IntOrNull(row["received_timestamp"]),
          .receipt_server_timestamp = IntOrNull(row["receipt_server_timestamp"]),
          .participant_hash =
              participant_hash.IsNull() ? std::nullopt : std::optional(participant_hash.AsText()),
          .origination_flags = IntOrNull(row["origination_flags"]),
          .lookup_tables = IntOrNull(row["lookup_tables"]),
          .message_add_on_flags = IntOrNull(row["message_add_on_flags"]),
          .view_mode = IntOrNull(row["view_mode"])};
}

}  // namespace

ParseMergeDataToAndroid::ParseMergeDataToAndroid(AndroidData& data)
    : data_(data),
      message_query_(data.backup_db_, {MessageQuery(data.backup_db_)}),
      held_(data),
      twin_row_(data) {}

int ParseMergeDataToAndroid::GetMsg(WAChat& chat) {
  if (chat.old_ids.empty()) return kOk;
  return LogIfFailed(GetMsgOfMessage(chat), "Get Message info failed.");
}

int ParseMergeDataToAndroid::GetMsgOfMessage(WAChat& chat) {
  if (!has_places_) RETURN_IF_ERROR(FindPlaces());
  std::vector<Place> places;
  for (const int64_t old_id : chat.old_ids) {
    places.insert(places.end(), places_[old_id].begin(), places_[old_id].end());
    if (hidden_chats_.contains(old_id)) {
      messages_read_of_hidden_chats_ += std::ssize(places_[old_id]);
    }
  }
  std::ranges::sort(places);

  messages_read_ += std::ssize(places);
  data_.messages_.reserve(places.size());
  // A twin may need to know every key of the chat, also of the messages still to come.
  chat_keys_.Clear();
  for (const Place& place : places) chat_keys_.Add(place.key_hash);
  for (size_t first = 0; first < places.size(); first += kPage) {
    const std::span page = std::span(places).subspan(first, std::min(kPage, places.size() - first));
    RETURN_IF_ERROR(ReadPage(page));
    for (const Place& place : page) {
      const auto read = std::ranges::lower_bound(page_, place.old_id, {}, &PhoneMessage::old_id);
      if (read == page_.end() || read->old_id != place.old_id) continue;
      RETURN_IF_ERROR(TakeMessage(std::move(read->message), read->old_sender, chat));
    }
  }
  if (chat.has_changes && !chat.is_new) {
    chat.newest = std::max(chat.newest, held_.NewestOf(chat.new_id));
  }
  return kOk;
}

// One pass serves every chat: without an index, a query for each would read the table each time.
int ParseMergeDataToAndroid::FindPlaces() {
  has_places_ = true;
  RETURN_IF_ERROR(PrepareSearch(data_.backup_db_, message_query_, "Backup Message"));
  return Search(data_.backup_db_, "Backup Message", kPlaceQuery, [&](const ResultRow& row) {
    const int64_t chat = row["chat_row_id"].Int();
    places_[chat].push_back(
        {row["sort_id"].Int(), row["_id"].Int(), StringHash()(row["key_id"].TextView()), chat});
  });
}

// The rows of a page are read a run of neighbours of one chat at a time, in the order in which they
// lie.
int ParseMergeDataToAndroid::ReadPage(std::span<const Place> page) {
  std::vector<std::pair<int64_t, int64_t>> ids;  // Of the chat and of the message.
  ids.reserve(page.size());
  for (const Place& place : page) ids.emplace_back(place.chat, place.old_id);
  std::ranges::sort(ids);
  page_.clear();
  std::vector<int64_t> keys;  // Of one chat's messages.
  for (auto first = ids.begin(); first != ids.end();) {
    const int64_t chat = first->first;
    const auto last =
        std::find_if(first, ids.end(), [&](const auto& id) { return id.first != chat; });
    keys.clear();
    std::transform(first, last, std::back_inserter(keys), [](const auto& id) { return id.second; });
    RETURN_IF_ERROR(ForEachKeyRun(keys, [&](std::span<const int64_t> run) {
      return message_query_.ForEachRow({run.front(), run.back(), chat}, [&](const ResultRow& row) {
        if (!std::ranges::binary_search(run, row["_id"].Int())) return;
        page_.push_back({.old_id = row["_id"].Int(),
                         .message = MessageOf(row),
                         .old_sender = row["sender_jid_row_id"].Int()});
      });
    }));
    first = last;
  }
  std::ranges::sort(page_, {}, &PhoneMessage::old_id);
  return kOk;
}

int ParseMergeDataToAndroid::TakeMessage(WAMessage message, int64_t old_sender, WAChat& chat) {
  message.chat_row_id = chat.new_id;
  message.new_id = ++data_.last_message_id_;
  message.sort_id = ++data_.last_sort_id_;
  const bool is_of_copied_type = GetMsgByType(message) != kNotCopied;

  HeldTwin twin;
  RETURN_IF_ERROR(held_.FindTwin(message, chat_keys_, twin));
  if (twin.row_id != kNoId) {
    return TakeTwin(message, old_sender, twin, is_of_copied_type, chat);
  }

  const auto leave_out = [&](std::string_view what) {
    data_.left_out_.Add(what);
    return kOk;
  };
  if (!is_of_copied_type) {
    return leave_out(message.message_type == kTypeSystem ? "system messages without an action"
                                                         : "messages of an unsupported type");
  }
  if (old_sender != kNoId) {
    message.sender_jid_row_id = data_.CarryJid(old_sender);
    if (message.sender_jid_row_id == kNoId) return leave_out("messages of an unknown sender");
  }
  chat.has_changes = true;
  chat.newest = std::max(chat.newest, {message.timestamp, message.sort_id, message.new_id});
  data_.InsertWAMessage(std::move(message));
  return kOk;
}

// The held row takes the phone's values. A type that the merge does not copy lives in side tables
// that the transfer lacks, so the held row stays as it is, with its star; where a conversion made
// it another type, such as a text, the phone's kind stays behind.
int ParseMergeDataToAndroid::TakeTwin(WAMessage& message, int64_t old_sender, const HeldTwin& held,
                                      bool is_of_copied_type, WAChat& chat) {
  if (!is_of_copied_type) {
    if (held.message_type != message.message_type) {
      data_.left_out_.Add("messages of an unsupported type, kept as converted");
    }
    if (message.starred == 0) return kOk;
    return data_.transfer_db_.Execute(
        "UPDATE message SET starred = 1 WHERE _id = ? AND ifnull(starred, 0) = 0", {held.row_id},
        kErrorQuery);
  }
  const Newest was = held_.NewestOf(chat.new_id);
  const Newest now{message.timestamp, held.sort_id, held.row_id};
  bool is_changed = false;
  RETURN_IF_ERROR(twin_row_.Take(message, old_sender, held, is_changed));
  if (!is_changed) return kOk;
  chat.has_changes = true;
  if (was.row_id == held.row_id && now < was) chat.is_newest_unknown = true;
  chat.newest = std::max(chat.newest, now);
  return kOk;
}

int ParseMergeDataToAndroid::WriteTwins() { return twin_row_.Flush(); }

int ParseMergeDataToAndroid::CountMessagesOfOtherChats() {
  PreparedQuery counts(data_.backup_db_, kCountQuery, PreparedQuery::kOptional);
  return counts.FirstRow({}, [&](const ResultRow& row) {
    const int64_t of_hidden_chats = row["of_hidden_chats"].Int();
    data_.left_out_.Add("messages of hidden chats",
                        of_hidden_chats - messages_read_of_hidden_chats_);
    data_.left_out_.Add(
        "messages of status, channel or unknown chats",
        row["total"].Int() - of_hidden_chats - (messages_read_ - messages_read_of_hidden_chats_));
  });
}

int ParseMergeDataToAndroid::GetMsgByType(WAMessage& message) {
  const auto type =
      std::ranges::find(kCopiedTypes, message.message_type, &CopiedType::message_type);
  const bool is_system = message.message_type == kTypeSystem;
  if (type == std::end(kCopiedTypes) || (is_system && !message.IsEvent())) {
    return kNotCopied;
  }

  const auto add = [&](MsgType kind) {
    if (kind != kKindNone) AndroidData::InsertMsgType(kind, message);
  };
  std::ranges::for_each(type->kinds, add);
  if (is_system) add(KindOfAction(message.action_type));
  if (message.message_type == kTypeText && Contains(message.text_data, "http")) {
    add(kKindLink);
    add(kKindThumbnail);
  }
  if (MayHaveQuote(message)) add(kKindQuoted);
  return kOk;
}

}  // namespace quendal
