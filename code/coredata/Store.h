// What every Core Data store has, whichever app it belongs to.

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "coredata/PrimaryKeys.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// The bookkeeping tables, spelt as Core Data spells them.
inline constexpr std::string_view kCreatePrimaryKeyTable =
    "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX "
    "INTEGER)";
inline constexpr std::string_view kCreateMetadataTable =
    "CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB)";
inline constexpr std::string_view kCreateModelCacheTable =
    "CREATE TABLE Z_MODELCACHE (Z_CONTENT BLOB)";

// Opens a store to be written: OpenTarget, and every text written through `db` from then on is
// valid UTF-8 (TextRule::kValidUtf8). 1300 when it cannot be opened.
[[nodiscard]] int OpenStore(SQLite3Wrapper& db, LocatedText file,
                            SQLite3Wrapper::IfMissing if_missing = SQLite3Wrapper::kCreate,
                            std::string_view role = "Dst");

// Opens `file` as a store (OpenStore) and runs the statements of its schema. 1300 when it cannot be
// opened, 1301 when a statement fails, as the first does on a store that is already there.
[[nodiscard]] int CreateStore(SQLite3Wrapper& db, LocatedText file,
                              std::span<const std::string_view> schema);

// Writes the one row of Z_METADATA. An empty `plist` is stored as NULL.
[[nodiscard]] int WriteStoreMetadata(SQLite3Wrapper& db, std::string_view uuid, ByteView plist,
                                     SourceLocation where = SourceLocation::current());

// The Z_OPT of an object saved once.
inline constexpr int kFirstVersion = 1;

// Sets the three columns that every entity's table begins with. `version` counts an object's saves.
inline void SetObjectColumns(Row& row, const Entity& entity, int64_t key,
                             int version = kFirstVersion) {
  row.Set("Z_PK", key);
  row.Set("Z_ENT", entity.number);
  row.Set("Z_OPT", version);
}

// The same for a key that was not taken from the entity's counter, which is raised to cover it.
inline void SetCountedObject(Row& row, const Entity& entity, int64_t key, PrimaryKeys& counters) {
  SetObjectColumns(row, entity, key);
  RaisePrimaryKey(counters, entity.name, key);
}

// The text by which one store refers to an object of another: "x-coredata://UUID/Entity/p42".
std::string ObjectUri(std::string_view store_uuid, std::string_view entity_name, int64_t key);

}  // namespace quendal
