#pragma once

#include <string>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Removes a file or an empty folder. True when nothing is at the path afterwards.
bool RemoveFile(const std::string& path);

// The same for a database and its journals, which SQLite would apply to the next one of that name.
[[nodiscard]] bool RemoveDatabase(const std::string& path);

// 0 when nothing, a symbolic link, or a database without a table is at `path`, where a job is to
// create one; else 1300 when it cannot be opened and 1301 otherwise, logged. It changes nothing, so
// a job can refuse an earlier result before writing anything.
[[nodiscard]] int CheckHoldsNoTable(const std::string& path);

// A job writes each database that it creates at UnfinishedPath(path) and gives it `path` only once
// it is whole, so that no half of it ever stands under its own name.
//
// StartDatabase makes room for it: it removes what an earlier run left at UnfinishedPath(path),
// journals included. 1300, logged, when that fails, or when a folder or anything else that is no
// file stands at `path`.
[[nodiscard]] int StartDatabase(const std::string& path);

// After the last checkpoint, once every connection to it is closed: gives the database its name,
// replacing the file at `path`, and removes the journals of both names, which SQLite would
// otherwise apply to it. 1301, logged, when a journal still holds data or the file cannot be moved.
[[nodiscard]] int FinishDatabase(const std::string& path);

// True when nothing is at `path` but the database of a job that began it at UnfinishedPath(path)
// and did not finish.
bool IsLeftUnfinished(const std::string& path);

// Writes `source`, the rows in its log included, page by page into a new database at `path`, a
// single file that keeps the source's page size, journal mode, user_version and every other setting
// that lies in the file. Returns 0, or 1300 when the copy cannot be created and 1301 when it cannot
// be written; a copy that fails may be left half written.
[[nodiscard]] int CopyDatabase(SQLite3Wrapper& source, const std::string& path);

}  // namespace quendal
