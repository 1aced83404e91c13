#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::samples {

// Creates a database and the folders above it, runs `schema`, then `fill` in one transaction, and
// leaves a single file in WAL mode. Throws when any of it fails: there is no use in half a sample.
void WriteDatabase(const std::string& path, std::span<const std::string_view> schema,
                   const std::function<int(SQLite3Wrapper&)>& fill);

}  // namespace quendal::samples
