// The Core Data stores of the older converter: their files, tables and key counters.

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "coredata/Store.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/model/DbQuery.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

// The code for a database of an earlier run that cannot be removed.
inline constexpr int kOldStoreRemains = -1;

// LogCode for a step that can be stopped, which is no failure.
[[nodiscard]] inline int LogUnlessStopped(int code,
                                          SourceLocation where = SourceLocation::current()) {
  return code == kErrorStopped ? code : LogCode(code, where);
}

// The chat database of the result, and the file that it is written in until the conversion ends.
std::string IosChatDatabasePath(bool business);
std::string UnfinishedChatDatabasePath(bool business);

[[nodiscard]] int RemoveOldStore(const std::string& path);

// CheckJournals of each store that the run writes, under its name and under its unfinished one, so
// that it is refused before anything is written.
[[nodiscard]] int CheckStoreJournals(bool business);

// Gives the stores that this run wrote their names, replacing those of an earlier run, the chat
// database last. For Business the earlier stores stand aside meanwhile, so that the stores of two
// runs are never taken for one result; they come back when the new ones cannot take their place,
// and at the next run when this one is killed. When the new result has no name, the log says what
// stands of the earlier one.
[[nodiscard]] int FinishStores(bool business);

// Replaces `table_sql` with the CREATE TABLE texts of `schema`, and runs them in order of name.
[[nodiscard]] int CreateTables(SQLite3Wrapper& db, std::span<const std::string_view> schema,
                               ByText<std::string>& table_sql);

// The tables of a new chat database, and its counters.
[[nodiscard]] int InitIosDatabase(SQLite3Wrapper& db);
[[nodiscard]] int InitIOSDatabasePrimaryKey(SQLite3Wrapper& db);

// The row of Z_METADATA, by whose UUID the label database refers to this store.
[[nodiscard]] int GenerateIOSMetadataDatabase(SQLite3Wrapper& db);

// Sets an entity's counter: to `maximum`, or to the largest key of its table. 1304 or 1309.
[[nodiscard]] int UpdateIOSDatabasePrimaryKey(SQLite3Wrapper& db, std::string_view entity_name,
                                              int64_t maximum);
[[nodiscard]] int CountLargestKey(SQLite3Wrapper& db, const Entity& entity);

// For a row whose key SQLite gives.
inline void SetUnkeyedObject(Row& row, const Entity& entity, int version = 1) {
  row.Set("Z_ENT", entity.number);
  row.Set("Z_OPT", version);
}

// Appends a row for each item that `fill(item, row)` fills, and makes the entity's counter cover
// them. A failure or a stop request leaves none of them. An empty text is stored as it is.
[[nodiscard]] int AppendObjects(SQLite3Wrapper& db, const Entity& entity, auto&& items, auto&& fill,
                                SourceLocation where = SourceLocation::current()) {
  const auto fill_unless_stopped = [&](auto&& item, Row& row) {
    RETURN_IF_ERROR(CheckStopQuietly());
    return CallForCode(fill, item, row);
  };
  const auto append = [&] {
    RETURN_IF_ERROR(db.InsertAll({entity.table, where}, items, fill_unless_stopped,
                                 {.empty_text_as_null = false}));
    return CountLargestKey(db, entity);
  };
  return LogUnlessStopped(db.InTransaction(append, where), where);
}

}  // namespace quendal
