#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "whatsapp/older/model/AnMessageReader.h"
#include "whatsapp/older/to_ios/AnCurrentFillers.h"

namespace quendal {

inline constexpr char kOfUnlistedChat[] = "messages of chats that are not in the chat list";

// Reads the messages of an Android database in the order of their rows, a page at a time. A chat
// gets its entry in the page as soon as one of its rows is met, even if that is then dropped.
class AnPageReader {
 public:
  // Both maps must outlive the reader. The older layout needs neither.
  AnPageReader(SQLite3Wrapper& db, const AnJidMap& chat_jids, const AnJidMap& jids);

  // The next `limit` rows of the older layout's `messages`, and of the current layout's `message`.
  // A table of details that is missing leaves the messages without them; one that is damaged is a
  // failure.
  [[nodiscard]] int GetAnMessages(MessagesByChat& page, int64_t limit);
  [[nodiscard]] int GetAnMessage(MessagesByChat& page, int64_t limit);

  // Notes the message that this one quotes, in the older and in the current layout.
  void UpdateAnQuotedMsg(MMessageInfo& message);
  void UpdateAnQuotedMsg(MMessageInfo& message, int64_t row_id);

  // Appends the product that the message offers, if any.
  void UpdateAnMessageProduct(Bytes& metadata, int64_t row_id);

 private:
  int ReadPage(DbQuery& query, int64_t limit, const auto& read_row);
  void ReadOlderRow(const DbOneLineData& row, MessagesByChat& page);
  void ReadCurrentRow(const DbOneLineData& row, MessagesByChat& page);
  void Append(std::vector<MMessageInfo>& messages, MMessageInfo&& message, int64_t row_id);
  void DealOutMessages();

  SQLite3Wrapper& db_;
  const AnJidMap& chat_jids_;
  const AnJidMap& jids_;
  DbQuery older_rows_;
  DbQuery current_rows_;
  int64_t last_row_id_ = std::numeric_limits<int64_t>::min();
  AnSideTables side_tables_;
  AnDetailTables details_;
  std::optional<AnParticipantLists> participants_;
  std::vector<MMessageInfo> read_;  // The page's messages, in the order of their rows.
  std::vector<std::vector<MMessageInfo>*> lists_;  // For each of them, its chat's list in the page.
};

}  // namespace quendal
