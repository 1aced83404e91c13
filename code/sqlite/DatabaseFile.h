#pragma once

#include <string>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Removes a file or an empty folder. True when nothing is at the path afterwards.
bool RemoveFile(const std::string& path);

// The same for a database and its journals, which SQLite would apply to the next one of that name.
[[nodiscard]] bool RemoveDatabase(const std::string& path);

// SQLite writes a database's log at each journal's name beside it, through whatever stands there:
// through a link of either kind into the file that it names, which it would take for a log of its
// own and reset. So before a database that a job writes is opened, each of those names must hold
// nothing or a regular file that has no other name, as an earlier run of the job leaves one (its
// log may hold committed rows). Returns 0, or 1300, logged with what stands there, for anything
// else: a hard or symbolic link, a folder, a pipe. The names beside the file that a link at `path`
// leads to are checked too, as SQLite looks for the journals there. It changes nothing.
[[nodiscard]] int CheckJournals(const std::string& path,
                                SourceLocation where = SourceLocation::current());

// A database that a job writes into where it stands, as a merge does its converted store, must be
// a file of its own: SQLite would write through a link of either kind into the file that it names.
// Returns 1300, logged with what stands there, for a link, else 0. It changes nothing.
[[nodiscard]] int CheckOwnDatabase(const std::string& path,
                                   SourceLocation where = SourceLocation::current());

// 0 when nothing, a symbolic link, or a database without a table is at `path`, where a job is to
// create one; else 1300 when it cannot be opened or its journals are not its own (CheckJournals)
// and 1301 otherwise, logged. It changes nothing, so a job can refuse an earlier result before
// writing anything.
[[nodiscard]] int CheckHoldsNoTable(const std::string& path);

// A job writes each database that it creates at UnfinishedPath(path) and gives it `path` only once
// it is whole, so that no half of it ever stands under its own name.
//
// StartDatabase makes room for it: it removes what an earlier run left at UnfinishedPath(path),
// journals included. 1300, logged, when that fails, when a folder or anything else that is no file
// stands at `path`, or when the journals of either name are not the database's own
// (CheckJournals), which it tells before it removes anything.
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
