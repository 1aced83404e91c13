// Core Data hands out an entity's next key from a counter in Z_PRIMARYKEY, not from the table. A
// counter below a key in use makes the app collide with that row.

#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// An entity of a store's model.
struct Entity {
  int number;  // The Z_ENT of its rows.
  std::string_view name;
  std::string_view table;
};

// One row of Z_PRIMARYKEY.
struct IosPrimayKey {
  int z_ent = 0;
  int z_super = 0;
  int64_t z_max = 0;  // The highest key handed out.

  bool operator==(const IosPrimayKey&) const = default;
};

// By entity name.
using PrimaryKeys = std::map<std::string, IosPrimayKey, std::less<>>;

// The counters of a store without rows.
PrimaryKeys InitialPrimaryKeys(std::span<const Entity> entities);

// Makes an entity's counter cover `key`; it never falls. False when the entity has no counter.
bool RaisePrimaryKey(PrimaryKeys& keys, std::string_view entity_name, int64_t key);

// Fills the Z_PRIMARYKEY of a new store.
[[nodiscard]] int WritePrimaryKeys(SQLite3Wrapper& db, const PrimaryKeys& keys,
                                   SourceLocation where = SourceLocation::current());

// Adds the counters of an existing store to `keys`. Its entity numbers are its own: they change
// with the version of the app.
[[nodiscard]] int ReadPrimaryKeys(SQLite3Wrapper& db, PrimaryKeys& keys,
                                  SourceLocation where = SourceLocation::current());

// Raises the counters of an existing store to those of `keys`. `failure` is the code of a failed
// write.
[[nodiscard]] int UpdatePrimaryKeys(SQLite3Wrapper& db, const PrimaryKeys& keys,
                                    int failure = kErrorUpdate,
                                    SourceLocation where = SourceLocation::current());

}  // namespace quendal
