#include "coredata/PrimaryKeys.h"

#include <algorithm>

namespace quendal {

PrimaryKeys InitialPrimaryKeys(std::span<const Entity> entities) {
  PrimaryKeys keys;
  for (const Entity& entity : entities) {
    keys.emplace(entity.name, IosPrimayKey{.z_ent = entity.number});
  }
  return keys;
}

bool RaisePrimaryKey(PrimaryKeys& keys, std::string_view entity_name, int64_t key) {
  const auto found = keys.find(entity_name);
  if (found == keys.end()) return false;
  found->second.z_max = std::max(found->second.z_max, key);
  return true;
}

int WritePrimaryKeys(SQLite3Wrapper& db, const PrimaryKeys& keys, SourceLocation where) {
  return db.InsertAll({"Z_PRIMARYKEY", where}, keys, [](const auto& entry, Row& row) {
    const auto& [name, key] = entry;
    row.Set("Z_ENT", key.z_ent);
    row.Set("Z_NAME", name);
    row.Set("Z_SUPER", key.z_super);
    row.Set("Z_MAX", key.z_max);
  });
}

int ReadPrimaryKeys(SQLite3Wrapper& db, PrimaryKeys& keys, SourceLocation where) {
  return db.ForEachRow({"SELECT * FROM Z_PRIMARYKEY", where}, [&](const ResultRow& row) {
    keys[row["Z_NAME"].Text()] = {.z_ent = static_cast<int>(row["Z_ENT"].Int()),
                                  .z_super = static_cast<int>(row["Z_SUPER"].Int()),
                                  .z_max = row["Z_MAX"].Int()};
  });
}

int UpdatePrimaryKeys(SQLite3Wrapper& db, const PrimaryKeys& keys, int failure,
                      SourceLocation where) {
  PreparedQuery raise(
      db, {"UPDATE Z_PRIMARYKEY SET Z_MAX = ?1 WHERE Z_ENT = ?2 AND ifnull(Z_MAX, 0) < ?1", where});
  const auto raise_all = [&] {
    for (const auto& [name, key] : keys) {
      RETURN_IF_ERROR(raise.Execute({key.z_max, key.z_ent}, failure));
    }
    return kOk;
  };
  return db.InTransaction(raise_all, where);
}

}  // namespace quendal
