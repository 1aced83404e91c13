#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// The code of a query on a table whose absence is worth a line in the log, but no failure. The
// source's schema is loaded by then, so damage to the file shows as 1307 and never as 1304.
[[nodiscard]] constexpr int AllowMissingTable(int code) {
  return code == kErrorPrepare ? kOk : code;
}

// The tables that hold the details of a few messages each.
struct SideTables {
  struct CallParticipant {
    int64_t jid_row_id;
    int64_t call_result;
  };

  template <class Detail>
  using ByRowId = std::unordered_map<int64_t, Detail>;

  explicit SideTables(SQLite3Wrapper& source);

  // Fills the maps below that the layout has a use for.
  [[nodiscard]] int Load(SQLite3Wrapper& source, bool legacy);

  // Tables keyed by the message's row id (`legacy_quote`: by its `quoted_row_id`). A query
  // for several details selects "*", so that a column this version lacks costs only that detail.
  PreparedQuery quote;
  PreparedQuery legacy_quote;
  PreparedQuery template_text;
  PreparedQuery view_once;
  PreparedQuery ephemeral_setting;
  PreparedQuery event;
  PreparedQuery location;
  PreparedQuery thumbnail;
  PreparedQuery call;

  // These may have no index, and a source cannot be given one. So each is read once, whole.
  ByRowId<bool> missed_call_is_video;
  StringMap<bool> call_is_video;                     // By `call_id`.
  ByRowId<std::vector<int64_t>> event_participants;  // Row ids of `jid`.
  ByRowId<std::string> contact_cards;
  ByRowId<std::string> old_names;
  ByRowId<std::vector<CallParticipant>> call_participants;  // By row id of `call_log`.
};

}  // namespace quendal
