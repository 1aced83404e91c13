#include "whatsapp/android/reader/UnsortedChats.h"

namespace quendal {

int ReadChatsWithoutSortTime(SQLite3Wrapper& source, StringSet& jids) {
  return source.ForEachRow(
      "SELECT jid.raw_string FROM chat LEFT JOIN jid ON jid_row_id = jid.ROWID "
      "WHERE sort_timestamp IS NULL AND jid.raw_string IS NOT NULL",
      [&](const ResultRow& row) { jids.insert(row.at(0).Text()); });
}

}  // namespace quendal
