// What the steps of the iOS writer share as they add rows to a new store.

#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "coredata/Store.h"

namespace quendal {

// Begins the row of an object with the entity's next key, and returns that key.
inline int64_t StartNextObject(Row& row, PrimaryKeys& keys, const Entity& entity) {
  const int64_t key = ++keys.at(std::string(entity.name)).z_max;
  SetObjectColumns(row, entity, key);
  return key;
}

// How the log describes a step that writes one table's rows for a page of messages.
struct PageStepLog {
  const char* failure;
  const char* counted_as;
  int batch_size;  // Only a fixed part of the line: rows go to SQLite one by one.
};

// Runs such a step, in a transaction of its own or in the caller's, and logs how it went. `write`
// takes a count, which it sets to the number of its rows.
[[nodiscard]] int RunPageStep(SQLite3Wrapper& db, bool own_transaction, const PageStepLog& log,
                              auto&& write, SourceLocation where = SourceLocation::current()) {
  const auto start = std::chrono::steady_clock::now();
  Transaction transaction(db, "transaction", where);
  if (own_transaction) RETURN_IF_ERROR(transaction.Begin());
  size_t count = 0;
  RETURN_IF_ERROR(LogIfFailed(write(count), {log.failure, where}));
  RETURN_IF_ERROR(transaction.Commit());

  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  LogAt(kLogInfo, {"elapsed %.2f ms, %s=%llu, batch_size=%d", where}, elapsed.count(),
        log.counted_as, count, log.batch_size);
  return kOk;
}

}  // namespace quendal
