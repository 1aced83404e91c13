#include "samples/IosBackup.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "plist/PlistUtil.h"

namespace quendal::samples {
namespace {

// No index on relativePath: a job cannot count on one.
constexpr char kSchema[] = R"(
  PRAGMA journal_mode = MEMORY;
  PRAGMA synchronous = OFF;
  CREATE TABLE IF NOT EXISTS Files (
    fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, flags INTEGER, file BLOB);)";

void Require(bool done, const std::string& path) {
  if (!done) throw std::runtime_error("cannot write " + path);
}

// The file record that a backup keeps of a file in its row of Manifest.db: an archived object that
// holds, among others, the file's size.
Bytes FileRecord(int64_t size) {
  PlistDictionary record;
  record["$class"] =
      PlistDictionary{{"$classname", std::string("MBFile")},
                      {"$classes", PlistArray{std::string("MBFile"), std::string("NSObject")}}};
  record["Size"] = PlistInteger{size};
  record["Mode"] = PlistInteger{0100644};
  PlistUtil::NsKeyedArchiver archiver;
  archiver.SetEntrance(archiver.AddObject(record));
  Bytes archive;
  archiver.Dump(archive);
  return archive;
}

void RecordFileSize(SQLite3Wrapper& manifest, const std::string& path) {
  const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
  Require(manifest.Execute("UPDATE Files SET file = ? WHERE fileID = ?",
                           {FileRecord(size), GetFileName(path)}) == kOk,
          manifest.path);
}

void RemoveWithJournals(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(path + suffix);
  }
}

}  // namespace

IosBackup::IosBackup(std::string top_folder, Layout layout)
    : top_folder_(std::move(top_folder)),
      folder_(layout == kSnapshot ? JoinPath(top_folder_, kSnapshotFolder) : top_folder_),
      type_(layout == kFlat ? kIosBackupFlat : kIosBackupTwoLevel),
      list_file_(manifest_, "INSERT OR IGNORE INTO Files VALUES (?, ?, ?, 1, NULL)") {
  Mkdir(folder_);
  const std::string path = JoinPath(folder_, ios_manifest_filename);
  Require(manifest_.OpenTarget(path) == kOk && manifest_.Execute(kSchema) == kOk, path);
}

std::string IosBackup::AddFile(std::string_view domain, std::string_view relative_path,
                               std::string_view content) {
  std::string path = List(domain, relative_path);
  Require(WriteWholeFile(path, content), path);
  return path;
}

std::string IosBackup::List(std::string_view domain, std::string_view relative_path) {
  return ListAs(BackupFileId(domain, relative_path), domain, relative_path);
}

std::string IosBackup::ListAs(std::string_view file_id, std::string_view domain,
                              std::string_view relative_path) {
  Require(list_file_.Execute({file_id, domain, relative_path}) == kOk, manifest_path());
  return PathOf(file_id);
}

std::string IosBackup::PathOf(std::string_view file_id) {
  std::string path = GetBackupFilePath(folder_, file_id, type_);
  Mkdir(GetParentPath(path));
  return path;
}

void IosBackup::LeaveInWal(std::string_view domain, std::string_view relative_path,
                           std::span<const TableRows> newest) {
  const std::string path = PathOf(BackupFileId(domain, relative_path));
  const std::string whole = path + ".whole";
  std::filesystem::copy_file(path, whole, std::filesystem::copy_options::overwrite_existing);

  SQLite3Wrapper db;
  const auto require = [&](int code) {
    Require(code == kOk, Concat(path, ": ", db.ErrorMessage()));
  };
  // The rows only move, so a store's triggers must not fire; some call the phone's own functions.
  const auto open = [&] {
    require(db.OpenTarget(path, SQLite3Wrapper::kFail));
    sqlite3_db_config(db.db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  };
  open();
  for (const TableRows& rows : newest) {
    require(db.Execute(Concat("DELETE FROM ", rows.table, " WHERE ", rows.where)));
  }
  require(db.Checkpoint());
  require(db.CloseDB() == SQLITE_OK ? kOk : kErrorExecute);

  // In exclusive mode the log's index stays in memory, so no "-shm" is left, and the log stays
  // as it is when the connection closes.
  open();
  sqlite3_db_config(db.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  require(db.Execute("PRAGMA locking_mode = EXCLUSIVE; PRAGMA wal_autocheckpoint = 0"));
  require(db.Execute("ATTACH ? AS whole", {whole}));
  require(db.InTransaction([&] {
    for (const TableRows& rows : newest) {
      RETURN_IF_ERROR(db.Execute(Concat("INSERT INTO main.", rows.table, " SELECT * FROM whole.",
                                        rows.table, " WHERE ", rows.where)));
    }
    return kOk;
  }));
  require(db.Execute("DETACH whole"));
  require(db.CloseDB() == SQLITE_OK ? kOk : kErrorExecute);
  RemoveWithJournals(whole);

  const std::string wal = Concat(relative_path, "-wal");
  const std::string listed = List(domain, wal);
  std::filesystem::rename(path + "-wal", listed);
  RecordFileSize(manifest_, listed);
}

void RecordFileSize(const std::string& manifest, const std::string& path) {
  SQLite3Wrapper db;
  Require(db.OpenTarget(manifest, SQLite3Wrapper::kFail) == kOk, manifest);
  RecordFileSize(db, path);
}

void IosBackup::InBulk(const std::function<void()>& add_files) {
  Require(manifest_.InTransaction(add_files) == kOk, manifest_path());
}

}  // namespace quendal::samples
