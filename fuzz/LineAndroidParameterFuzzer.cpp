// The parameters of a LINE message on Android, read from its row and written into the keyed
// archive that iOS keeps. The first byte chooses the kind of attachment, the second the type of
// row, and the rest is the parameter text.

#include <sqlite3.h>

#include "fuzz/FuzzInput.h"
#include "line/android/reader/HistoryRow.h"
#include "line/ios/writer/ContentMetadata.h"

using namespace quendal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kChoices = 2;
  if (size < kChoices) return 0;
  static sqlite3* const db = [] {
    sqlite3* opened = nullptr;
    sqlite3_open(":memory:", &opened);
    return opened;
  }();
  static sqlite3_stmt* const query = [] {
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ?1 AS attachement_type, ?2 AS type, ?3 AS parameter, "
                       "'a\nb\nc' AS content, 'u1' AS from_mid, '' AS server_id",
                       -1, &prepared, nullptr);
    return prepared;
  }();

  sqlite3_reset(query);
  sqlite3_bind_int(query, 1, data[0]);
  sqlite3_bind_int(query, 2, data[1]);
  const std::string_view parameter = fuzz::TextOf(data + kChoices, size - kChoices);
  sqlite3_bind_text(query, 3, parameter.data(), static_cast<int>(parameter.size()),
                    SQLITE_TRANSIENT);
  if (sqlite3_step(query) != SQLITE_ROW) return 0;

  const ResultRow row(query);
  LineData::Msg message = line::ReadHistoryRow(row, "me");
  line::_DealSystemMsg(message, row);
  Row archived;
  line::_EnrichMsgExtraInfo(archived, message, LineData());
  return 0;
}
