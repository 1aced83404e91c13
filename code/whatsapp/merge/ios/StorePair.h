#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "backup/BackupDatabase.h"
#include "coredata/Store.h"

namespace quendal::WhatsappStandardIOS {

// One of the app's Core Data stores on both sides of a merge. The *backup* is the phone's own, and
// is only read. The *transfer* is the converted one, and is extended in a single transaction, which
// rolls back unless it is committed.
class StorePair {
 public:
  // A table that the merge adds rows to.
  struct Table {
    Entity entity;
    const char* failure;  // Logged when its last key cannot be read.
  };

  explicit StorePair(std::span<const Table> tables) : tables_(tables) {}

  // Neither creates a file: a missing one gives 1300. The backup's store, at `path` in `folder`, is
  // read together with the log that the backup keeps of it.
  [[nodiscard]] int OpenBackup(const std::string& path, std::string_view folder, DeviceFile store,
                               LocatedText success_line);
  [[nodiscard]] int OpenTransfer(const std::string& path);

  // Finds each table's highest key in the transfer; new keys follow it.
  [[nodiscard]] int ReadLastKeys();
  int64_t LastKey(const Entity& entity) const { return last_keys_.at(entity.number); }
  int64_t NextKey(const Entity& entity) { return ++last_keys_.at(entity.number); }

  // Inserts a row for each record, filled by `fill(record, row)`, and forgets the records.
  [[nodiscard]] int Append(const Entity& entity, auto& records, auto&& fill,
                           SourceLocation where = SourceLocation::current()) {
    RETURN_IF_ERROR(transfer.InsertAll({entity.table, where}, records, fill));
    records.clear();
    return kOk;
  }

  // Both do nothing for a store that was never opened.
  [[nodiscard]] int Commit() { return transaction_.Commit(); }
  [[nodiscard]] int Checkpoint() { return transfer.IsOpen() ? transfer.Checkpoint() : kOk; }

  std::span<const Table> tables() const { return tables_; }

  SQLite3Wrapper backup;
  SQLite3Wrapper transfer;

 private:
  std::span<const Table> tables_;
  std::map<int, int64_t> last_keys_;  // By entity number.
  Transaction transaction_{transfer};
};

}  // namespace quendal::WhatsappStandardIOS
