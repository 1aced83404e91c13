#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::samples {

// Creates a database and the folders above it, runs `schema`, then `fill` in one transaction, and
// leaves a single file in WAL mode. Throws when any of it fails: there is no use in half a sample.
void WriteDatabase(const std::string& path, std::span<const std::string_view> schema,
                   const std::function<int(SQLite3Wrapper&)>& fill);

// The tables of a schema, without its indexes.
std::vector<std::string_view> TablesOf(std::span<const std::string_view> schema);

}  // namespace quendal::samples
