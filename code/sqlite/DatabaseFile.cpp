#include "sqlite/DatabaseFile.h"

#include <sqlite3.h>

#include <cstdio>

#include "common/FileUtil.h"

namespace quendal {

bool RemoveFile(const std::string& path) {
  std::remove(path.c_str());
  return !CheckIsFileExist(path);
}

bool RemoveDatabase(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (!RemoveFile(path + suffix)) return false;
  }
  return true;
}

int CheckHoldsNoTable(const std::string& path) {
  if (!IsRegularFile(path)) return kOk;
  SQLite3Wrapper existing;
  RETURN_IF_ERROR(existing.OpenSource(path, "Dst"));
  int64_t tables = 0;
  const int code = existing.QueryInt("SELECT count(*) FROM sqlite_master", {}, tables);
  if (code == kOk && tables == 0) return kOk;
  return Fail(kErrorExecute, "Dst Database {%s} exists already and is not empty", path);
}

int CopyDatabase(SQLite3Wrapper& source, const std::string& path) {
  SQLite3Wrapper copy;
  RETURN_IF_ERROR(copy.OpenTarget(path, SQLite3Wrapper::kCreate, /*role=*/"Copy"));
  sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source.db, "main");
  // One step takes the source's read lock once, so the copy is of one state of it.
  const int step = backup != nullptr ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
  if (sqlite3_backup_finish(backup) == SQLITE_OK && step == SQLITE_DONE) return kOk;
  return Fail(kErrorExecute, "Sqlite error message:{%s} !!! Copy of {%s} into {%s} failed",
              copy.ErrorMessage(), source.path, path);
}

}  // namespace quendal
