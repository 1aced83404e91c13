#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "common/StringUtil.h"
#include "coredata/PrimaryKeys.h"
#include "whatsapp/model/WhatsappData.h"

namespace quendal {

// The rows of ZWAGROUPMEMBER in a new store. A person has one in each chat they belong to, and it
// is the only way for a message to name its author.
class GroupMemberTable {
 public:
  GroupMemberTable(SQLite3Wrapper& db, PrimaryKeys& keys);

  // Inserts the row of someone who has none in that chat.
  [[nodiscard]] int Add(int64_t chat_key, std::string_view jid, std::string_view name,
                        MemberRole role);

  // The key of the row.
  std::optional<int64_t> Find(int64_t chat_key, std::string_view jid) const;

 private:
  TableWriter writer_;
  PrimaryKeys& keys_;
  std::unordered_map<int64_t, StringMap<int64_t>> keys_by_chat_;
};

}  // namespace quendal
