#include "whatsapp/android/MessageTable.h"

namespace quendal {
namespace {

// The app begins the table with a row that has this as its chat and as its key id.
constexpr int64_t kPlaceholderId = -1;

}  // namespace

int _CheckMessageTableHasValidRecords(SQLite3Wrapper& source, bool& has_records) {
  LogAt(kLogInfo, "Enter...");
  int rows = 0;
  bool is_placeholder = false;
  RETURN_IF_ERROR(source.ForEachRow("SELECT * FROM message LIMIT 2", [&](const ResultRow& row) {
    ++rows;
    is_placeholder = row["chat_row_id"].Int() == kPlaceholderId && row["key_id"].IsText() &&
                     row["key_id"].AsInt() == kPlaceholderId;
  }));

  has_records = rows > 1 || (rows == 1 && !is_placeholder);
  if (has_records) {
    LogAt(kLogInfo, "Message table has valid records");
  } else if (rows == 0) {
    Log(kLogInfo, "Message table has no records, treating as non-existent");
  } else {
    Log(kLogInfo,
        "Message table has only one invalid record (chat_row_id=-1, key_id=-1), treating as "
        "non-existent");
  }
  return kOk;
}

}  // namespace quendal
