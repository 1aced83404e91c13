#include "sqlite/Sqlite3Wrapper.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "sqlite/ApartWalVfs.h"
#include "sqlite/DatabaseFile.h"
#include "sqlite/SqliteUtil.h"

namespace quendal {
namespace {

namespace fs = std::filesystem;

// A path or a parameter's value in a URI, with every byte that could end it or be decoded
// percent-encoded. SQLite decodes both before it uses them.
std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      encoded.append({'%', kHex[c >> 4], kHex[c & 0xF]});
    }
  }
  return encoded;
}

std::string FileUri(std::string_view path, std::string_view parameters) {
  // "./" keeps a relative path from being taken for ":memory:" or for a nameless temporary file.
  return Concat(path.starts_with('/') ? "file://" : "file:./", PercentEncoded(path), parameters);
}

// SQLite looks for a database's journals beside the file that a link leads to.
bool HasJournal(std::string_view database, const char* suffix) {
  std::error_code error;
  const fs::path path = fs::canonical(database, error).concat(suffix);
  return !error && HoldsData(path.native());
}

}  // namespace

int SQLite3Wrapper::OpenSource(LocatedText file, std::string_view role) {
  // Even a read-only connection creates "-wal" and "-shm" beside a database in WAL mode. An
  // immutable one creates nothing, but does not see what is still in a journal.
  if (!HasJournal(file.text, kWalSuffix)) {
    const char* parameters = HasJournal(file.text, kJournalSuffix) ? "?mode=ro" : "?immutable=1";
    return Open(file, parameters, SQLITE_OPEN_READONLY, role);
  }
  return OpenInExclusiveMode(file, "?mode=ro&vfs=unix-none", role);
}

int SQLite3Wrapper::OpenSourceWithWal(LocatedText file, std::string_view wal,
                                      std::string_view role) {
  if (wal.empty() || !HoldsData(wal)) return OpenSource(file, role);
  const std::string parameters =
      Concat("?mode=ro&vfs=", ApartWalVfs(), "&", kApartWalParameter, "=", PercentEncoded(wal));
  return OpenInExclusiveMode(file, parameters, role);
}

// In exclusive mode the WAL's index is kept in memory instead of in "-shm". A read-only file cannot
// take the exclusive lock, hence a file layer without locks. Closing must not checkpoint.
int SQLite3Wrapper::OpenInExclusiveMode(LocatedText file, std::string_view parameters,
                                        std::string_view role) {
  RETURN_IF_ERROR(Open(file, parameters, SQLITE_OPEN_READONLY, role));
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return Execute({"PRAGMA locking_mode = EXCLUSIVE", file.where});
}

int SQLite3Wrapper::OpenTarget(LocatedText file, IfMissing if_missing, std::string_view role) {
  const int create = if_missing == kCreate ? SQLITE_OPEN_CREATE : 0;
  const std::string database(file.text);
  // What a job creates is its own: SQLite would write through a link at its name.
  if (create != 0 && !RemoveLink(database)) {
    return Fail(
        kErrorOpenDatabase,
        {"%s%sDatabase {%s} cannot be opened: the link at its name cannot be removed", file.where},
        role, role.empty() ? "" : " ", database);
  }
  // What it writes into where it stands must be its own as well.
  if (create == 0) RETURN_IF_ERROR(CheckOwnDatabase(database, file.where));
  RETURN_IF_ERROR(CheckJournals(database, file.where));
  return Open(file, "", SQLITE_OPEN_READWRITE | create, role);
}

int SQLite3Wrapper::Open(LocatedText file, std::string_view parameters, int flags,
                         std::string_view role) {
  CloseDB();
  path = file.text;
  text_rule_ = TextRule::kAsGiven;
  // SQLite would wait in open() for a pipe's writer, and a folder or a device holds no database. A
  // link to a database that is only read is followed.
  if (CheckIsFileExist(path) && !IsRegularFile(path)) {
    return Fail(kErrorOpenDatabase,
                {"Database {%s} is no regular file: a folder, a pipe or a device is at its name",
                 file.where},
                path);
  }
  rc = sqlite3_open_v2(FileUri(path, parameters).c_str(), &db,
                       flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  open_time = std::chrono::system_clock::now();
  if (rc == SQLITE_OK) return kOk;

  LogError({"Sqlite error message:{%s} !!! %s%sDatabase {%s} open failed", file.where},
           ErrorMessage(), role, role.empty() ? "" : " ", path);
  sqlite3_close_v2(std::exchange(db, nullptr));
  return kErrorOpenDatabase;
}

int SQLite3Wrapper::Checkpoint(SourceLocation where) {
  // A connection that has read nothing yet does not know of its WAL.
  RETURN_IF_ERROR(Execute({"PRAGMA schema_version", where}));
  rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK && !IsInTransaction()) return kOk;
  return Fail(kErrorExecute, {"Sqlite error message:{%s} !!! Checkpoint of {%s} failed", where},
              IsInTransaction() ? "a transaction is open" : ErrorMessage(), path);
}

const char* SQLite3Wrapper::ErrorMessage() const {
  if (!IsOpen()) return "database is not open";
  constexpr int kPrimaryCode = 0xff;  // The bits of an extended code that SQLite's code keeps.
  const bool disk_full = (sqlite3_extended_errcode(db) & kPrimaryCode) == SQLITE_IOERR &&
                         sqlite3_system_errno(db) == ENOSPC;
  return disk_full ? sqlite3_errstr(SQLITE_FULL) : sqlite3_errmsg(db);
}

int SQLite3Wrapper::CloseDB() {
  SQLite3Stmt::FinalizeAllOn(db);
  return rc = sqlite3_close_v2(std::exchange(db, nullptr));
}

int SQLite3Wrapper::Execute(LocatedText sql) {
  rc = sqlite3_exec(db, std::string(sql.text).c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? kOk : FailExecute(kErrorExecute, sql);
}

bool SQLite3Wrapper::CheckTableExistFromDb(LocatedText table) {
  return CheckIsTableExist(db, table);
}

bool SQLite3Wrapper::CheckColumnExistFromDb(LocatedText table, std::string_view column) {
  return CheckIsFieldExist(db, table, column);
}

SQLite3Stmt SQLite3Wrapper::GetDBStmt(const std::string& sql) {
  SQLite3Stmt statement(sql);
  statement.Prepare(*this);
  return statement;
}

SQLite3Stmt SQLite3Wrapper::GetInsertStmt(const std::string& table, const Row& row,
                                          bool or_ignore) {
  return GetDBStmt(InsertSql(table, row, or_ignore ? OnConflict::kIgnore : OnConflict::kFail));
}

uint64_t SQLite3Wrapper::GetRowCountOfTable(const std::string& table, const std::string& where) {
  const SQLite3Stmt count =
      GetDBStmt("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
  return sqlite3_step(count.stmt) == SQLITE_ROW ? sqlite3_column_int64(count.stmt, 0) : 0;
}

int SQLite3Wrapper::FailPrepare(LocatedText sql) const {
  return Fail(kErrorPrepare, {"Sqlite error message:{%s} !!! Prepare failed, sql:{%s}", sql.where},
              ErrorMessage(), sql.text);
}

int SQLite3Wrapper::FailExecute(int code, LocatedText sql) const {
  return Fail(code, {"Sqlite error message:{%s} !!! Execute failed, sql:{%s}", sql.where},
              ErrorMessage(), sql.text);
}

}  // namespace quendal
