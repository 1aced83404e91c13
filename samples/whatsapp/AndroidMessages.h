// The two message layouts, for AndroidAppData.cpp.

#pragma once

#include <map>
#include <string>

#include "samples/whatsapp/History.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::samples::whatsapp {

// Hands out row ids of the `jid` table.
class JidRows {
 public:
  // 0 for no contact id.
  int64_t IdOf(const std::string& jid) {
    return jid.empty() ? 0 : ids_.try_emplace(jid, RowIdAt(ids_.size())).first->second;
  }
  const std::map<std::string, int64_t>& ids() const { return ids_; }

 private:
  std::map<std::string, int64_t> ids_;
};

[[nodiscard]] int WriteCurrentMessages(SQLite3Wrapper& db, const History& history, JidRows& jids);
[[nodiscard]] int WriteOlderMessages(SQLite3Wrapper& db, const History& history);

}  // namespace quendal::samples::whatsapp
