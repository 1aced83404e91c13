// The labels of WhatsApp Business, from the Android database into the iOS label database.

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "whatsapp/older/model/DbOneTableData.h"

namespace quendal {

struct AnLabelLink {
  int64_t label_id;
  std::string chat_jid;
};
using AnLabelLinks = std::vector<AnLabelLink>;

struct LabelSessionLink {
  int64_t label_key;
  int64_t session_key;
};
using LabelSessionLinks = std::vector<LabelSessionLink>;
using LabelProxyKeys = std::map<int64_t, int64_t>;  // By session key.

// Reads the rows of `labels` and their links to chats. A table that is missing counts as empty.
[[nodiscard]] int GetAnLabelData(DbOneTableData& labels, AnLabelLinks& links);

// Its two halves; 1304 without the table.
[[nodiscard]] int GetLabelsInfo(SQLite3Wrapper& db, DbOneTableData& labels);
[[nodiscard]] int GetLabelProxyInfo(SQLite3Wrapper& db, AnLabelLinks& links);

// Replaces the label database; without labels there is none. A link to a label that is not there,
// or to a chat without a session, is left out.
[[nodiscard]] int GenerateIOSLabelDatabase(const DbOneTableData& labels, const AnLabelLinks& links);

// Its steps, in order, on a new database. `proxies` has an entry for the session of every link.
[[nodiscard]] int InitIosLableDatabase(SQLite3Wrapper& db);
[[nodiscard]] int InitIOSLabelDatabasePrimaryKey(SQLite3Wrapper& db);
[[nodiscard]] int UpdateLabelTable(SQLite3Wrapper& db, const DbOneTableData& labels);
[[nodiscard]] int UpdateLabelProxiesTable(SQLite3Wrapper& db, const LabelProxyKeys& proxies);
[[nodiscard]] int UpdateLabelProxiesIndexTable(SQLite3Wrapper& db, const LabelProxyKeys& proxies,
                                               const LabelSessionLinks& links);

}  // namespace quendal
