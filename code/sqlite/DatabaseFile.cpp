#include "sqlite/DatabaseFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"

namespace quendal {
namespace {

bool RemoveJournals(const std::string& path) {
  for (const char* suffix : {kWalSuffix, "-shm", kJournalSuffix}) {
    if (!RemoveFile(path + suffix)) return false;
  }
  return true;
}

// The link of either kind that `status` tells of, through which SQLite would write into another
// file; "" for anything else.
const char* LinkOf(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "a symbolic link";
  if (S_ISREG(status.st_mode) && status.st_nlink > 1) {
    return "a hard link, one more name of a file that has another";
  }
  return "";
}

// What stands at `path` where SQLite would write through it; "" when nothing is there or a regular
// file without another name. A name that cannot be looked at cannot be opened either.
const char* ForeignEntryAt(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return "";
  if (const char* link = LinkOf(status); *link != '\0') return link;
  if (S_ISDIR(status.st_mode)) return "a folder";
  if (!S_ISREG(status.st_mode)) return "a pipe, a device or a socket";
  return "";
}

}  // namespace

int CheckJournals(const std::string& path, SourceLocation where) {
  std::error_code error;
  const std::string resolved = std::filesystem::weakly_canonical(path, error);
  for (const std::string& base : {path, resolved}) {
    if (base.empty()) continue;
    for (const char* suffix : {kWalSuffix, "-shm", kJournalSuffix}) {
      const std::string journal = base + suffix;
      if (const char* entry = ForeignEntryAt(journal); *entry != '\0') {
        return Fail(kErrorOpenDatabase,
                    {"{%s}, where SQLite keeps the log of Database {%s}, is %s: the database was "
                     "not opened, and the folder is as it was",
                     where},
                    journal, path, entry);
      }
    }
  }
  return kOk;
}

int CheckOwnDatabase(const std::string& path, SourceLocation where) {
  // Anything else that is no regular file the opening tells in its own words.
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return kOk;
  const char* link = LinkOf(status);
  if (*link == '\0') return kOk;
  return Fail(kErrorOpenDatabase,
              {"Database {%s} is %s: it was not opened, and the folder is as it was", where}, path,
              link);
}

bool RemoveFile(const std::string& path) {
  std::remove(path.c_str());
  return !CheckIsFileExist(path);
}

bool RemoveDatabase(const std::string& path) { return RemoveFile(path) && RemoveJournals(path); }

int CheckHoldsNoTable(const std::string& path) {
  // A link is no result of a job's, and the finished database replaces it.
  if (IsLink(path) || !IsRegularFile(path)) return kOk;
  RETURN_IF_ERROR(CheckJournals(path));
  SQLite3Wrapper existing;
  RETURN_IF_ERROR(existing.OpenSource(path, "Dst"));
  int64_t tables = 0;
  const int code = existing.QueryInt("SELECT count(*) FROM sqlite_master", {}, tables);
  if (code == kOk && tables == 0) return kOk;
  return Fail(kErrorExecute, "Dst Database {%s} exists already and is not empty", path);
}

int StartDatabase(const std::string& path) {
  if (CheckIsFileExist(path) && !IsRegularFile(path)) {
    return Fail(kErrorOpenDatabase, "Dst Database {%s} cannot be created: something else is there",
                path);
  }
  RETURN_IF_ERROR(CheckJournals(path));
  RETURN_IF_ERROR(CheckJournals(UnfinishedPath(path)));
  if (RemoveDatabase(UnfinishedPath(path))) return kOk;
  return Fail(kErrorOpenDatabase, "Dst Database {%s} cannot be created: {%s} cannot be removed",
              path, UnfinishedPath(path));
}

int FinishDatabase(const std::string& path) {
  const std::string unfinished = UnfinishedPath(path);
  for (const char* journal : {kWalSuffix, kJournalSuffix}) {
    if (HoldsData(unfinished + journal)) {
      return Fail(kErrorExecute, "Dst Database {%s} is not whole: {%s%s} holds data", unfinished,
                  unfinished, journal);
    }
  }
  std::error_code error;
  if (!RemoveJournals(path) || !FinishFile(path, error)) {
    return Fail(kErrorExecute, "Dst Database {%s} cannot be moved to {%s}: %s", unfinished, path,
                error ? error.message() : "a journal of that name cannot be removed");
  }
  if (!RemoveDatabase(unfinished)) LogWarning("The journals of {%s} cannot be removed", unfinished);
  return kOk;
}

bool IsLeftUnfinished(const std::string& path) {
  return !CheckIsFileExist(path) && CheckIsFileExist(UnfinishedPath(path));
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
