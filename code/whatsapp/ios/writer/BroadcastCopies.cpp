// A message to a broadcast list is also in the chat of each recipient, under the same key id, and
// each copy points to the list's message.

#include <algorithm>
#include <ranges>
#include <unordered_set>

#include "job/ProgressControl.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal {
namespace {

struct Link {
  int64_t copy;
  int64_t parent;
};

}  // namespace

// The messages of the lists get their keys before any copy is written, since a copy's chat may come
// first. Those of a later page may have copies on an earlier one, which LinkBroadcastCopies links.
void WhatsappIosConvertAlgorithm::_NoteBroadcastKeys(const std::vector<MessageInChat>& page) {
  const int64_t written_before = data_manager_.converted_msg_count_;
  for (size_t i = 0; i < page.size(); ++i) {
    const auto [chat, message] = page[i];
    if (!chat->is_broadcast || !message->in_broadcast) continue;
    const int64_t key = written_before + static_cast<int64_t>(i) + 1;
    broadcast_msg_ids_[message->key_id] = key;
    if (written_before > 0) late_broadcast_msg_ids_.try_emplace(message->key_id, key);
  }
}

int WhatsappIosConvertAlgorithm::LinkBroadcastCopies() {
  if (late_broadcast_msg_ids_.empty()) return kOk;
  std::unordered_set<int64_t> one_to_one_chats;
  for (const auto& chat : std::views::values(data_manager_.chats_)) {
    if (!chat->is_group && !chat->is_broadcast) one_to_one_chats.insert(chat->chat_id);
  }
  const int64_t last_parent = std::ranges::max(std::views::values(late_broadcast_msg_ids_));

  std::vector<Link> links;
  SQLite3Wrapper& db = data_manager_.dst_db_;
  RETURN_IF_ERROR(
      db.ForEachRow("SELECT Z_PK, ZSTANZAID, ZCHATSESSION FROM ZWAMESSAGE "
                    "WHERE Z_PK < ? AND ZPARENTMESSAGE IS NULL",
                    {last_parent}, [&](const ResultRow& row) {
                      RETURN_IF_ERROR(CheckStop());
                      if (!one_to_one_chats.contains(row["ZCHATSESSION"].Int())) return kOk;
                      const auto parent = late_broadcast_msg_ids_.find(row["ZSTANZAID"].TextView());
                      const int64_t copy = row["Z_PK"].Int();
                      if (parent != late_broadcast_msg_ids_.end() && parent->second > copy) {
                        links.push_back({copy, parent->second});
                      }
                      return kOk;
                    }));
  return db.InTransaction([&] {
    PreparedQuery link(db, "UPDATE ZWAMESSAGE SET ZPARENTMESSAGE = ? WHERE Z_PK = ?");
    for (const auto& [copy, parent] : links) RETURN_IF_ERROR(link.Execute({parent, copy}));
    return kOk;
  });
}

}  // namespace quendal
