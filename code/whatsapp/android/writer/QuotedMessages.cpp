#include "whatsapp/android/writer/QuotedMessages.h"

#include <boost/container_hash/hash.hpp>
#include <string_view>
#include <unordered_map>

#include "job/ProgressControl.h"
#include "whatsapp/model/LeftOutReasons.h"

namespace quendal {
namespace {

struct MessageKey {
  int64_t chat_row_id;
  std::string_view key_id;

  bool operator==(const MessageKey&) const = default;
};

struct HashOfKey {
  size_t operator()(const MessageKey& key) const {
    size_t hash = std::hash<std::string_view>{}(key.key_id);
    boost::hash_combine(hash, key.chat_row_id);
    return hash;
  }
};

using Parents = std::unordered_map<MessageKey, std::optional<int64_t>, HashOfKey>;

constexpr char kCopyParent[] =
    "INSERT OR IGNORE INTO message_quoted (message_row_id, chat_row_id, "
    "parent_message_chat_row_id, from_me, sender_jid_row_id, key_id, timestamp, message_type, "
    "origin, text_data, lookup_tables) "
    "SELECT ?, chat_row_id, chat_row_id, from_me, sender_jid_row_id, key_id, timestamp, "
    "message_type, origin, text_data, 0 FROM message WHERE _id = ?";

constexpr char kCopyFirstParent[] =
    "INSERT INTO message_quoted (message_row_id, chat_row_id, parent_message_chat_row_id, "
    "from_me, sender_jid_row_id, key_id, timestamp, message_type, origin, text_data, "
    "lookup_tables) "
    "SELECT ?, chat_row_id, chat_row_id, from_me, sender_jid_row_id, key_id, timestamp, "
    "message_type, 0, text_data, 0 FROM message WHERE chat_row_id = ? AND key_id = ? LIMIT 1";

// `message` has no index on its keys, so one scan serves all the replies.
int FindParents(SQLite3Wrapper& db, Parents& parents) {
  return db.ForEachRow("SELECT chat_row_id, key_id, _id FROM message ORDER BY _id",
                       [&](const ResultRow& row) {
                         const auto parent = parents.find({row.at(0).Int(), row.at(1).TextView()});
                         if (parent != parents.end()) parent->second = row.at(2).Int();
                         return CheckStop();
                       });
}

}  // namespace

int _ConvertQuoteMessagesBatch(SQLite3Wrapper& db, const std::vector<Reply>& replies,
                               LeftOut& tally) {
  if (replies.empty()) return kOk;

  Parents parents(replies.size());
  for (const Reply& reply : replies) parents.try_emplace({reply.chat_row_id, reply.quoted_key_id});
  RETURN_IF_ERROR(FindParents(db, parents));

  return db.InTransaction([&] {
    PreparedQuery copy_parent(db, kCopyParent);
    for (const Reply& reply : replies) {
      RETURN_IF_ERROR(CheckStop());
      const std::optional<int64_t> parent = parents.at({reply.chat_row_id, reply.quoted_key_id});
      if (!parent) {
        tally.Add(left_out::kQuotes);
        continue;
      }
      RETURN_IF_ERROR(LogIfFailed(copy_parent.Execute({reply.message_row_id, *parent}, kErrorWrite),
                                  "Batch insert quote message failed."));
    }
    return kOk;
  });
}

int WriteOneQuote(SQLite3Wrapper& db, const Reply& reply, bool& is_written) {
  RETURN_IF_ERROR(
      PreparedQuery(db, kCopyFirstParent)
          .Execute({reply.message_row_id, reply.chat_row_id, reply.quoted_key_id}, kErrorWrite));
  is_written = db.ChangedRows() > 0;
  return kOk;
}

}  // namespace quendal
