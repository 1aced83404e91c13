#include "backup/BackupDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/Log.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"

namespace quendal {
namespace {

// A log begins with a header of 32 bytes, of which the first four are one of two magic numbers and
// bytes 8 to 11 the page size; each frame that follows is a header of 24 bytes and a page.
constexpr size_t kLogHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kLogMagic = 0x377f0682;  // The last bit tells the byte order of the checksums.
constexpr uint32_t kSmallestPage = 512;
constexpr uint32_t kLargestPage = 65536;
constexpr size_t kPageSizeAt = 8;

uint32_t BigEndianAt(const unsigned char* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// What is wrong with the log at `path`, empty when nothing is. Where the backup records its size,
// a copy of another size is damaged and one of that size whole: SQLite may itself have cut the log
// short of a frame's end, and a log that is whole but not valid is passed over by SQLite, as by the
// phone. Where it records none, a log that is not a whole number of frames is what a copy that
// ended early leaves. The file is opened without waiting, in case it is a pipe.
std::string LogDamage(const std::string& path, std::optional<int64_t> recorded_size) {
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return "it cannot be opened";
  struct stat status;
  unsigned char header[kLogHeaderSize] = {};
  const bool is_file = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
  const ssize_t got = is_file ? pread(file, header, sizeof header, 0) : -1;
  close(file);
  if (!is_file) return "it is no regular file";
  const int64_t size = status.st_size;
  if (recorded_size) {
    if (*recorded_size == size) return {};
    return Concat(std::to_string(size), " bytes, where Manifest.db records ",
                  std::to_string(*recorded_size));
  }
  if (size == 0) return {};
  if (got != static_cast<ssize_t>(kLogHeaderSize)) {
    return Concat(std::to_string(size), " bytes, less than a log's header");
  }
  const uint32_t page_size = BigEndianAt(header + kPageSizeAt);
  const bool valid = (BigEndianAt(header) | 1) == (kLogMagic | 1) && page_size >= kSmallestPage &&
                     page_size <= kLargestPage && (page_size & (page_size - 1)) == 0;
  if (!valid || (size - kLogHeaderSize) % (kFrameHeaderSize + page_size) == 0) return {};
  return Concat(std::to_string(size), " bytes, not a whole number of frames of ",
                std::to_string(page_size), "-byte pages");
}

// Refuses the backup's copy `wal`, under `file_id`, of the log of `database` when it is damaged.
int RefuseDamagedLog(DeviceFile database, std::string_view file_id, const std::string& wal,
                     std::optional<int64_t> recorded_size) {
  const std::string damage = LogDamage(wal, recorded_size);
  if (damage.empty()) return kOk;
  return Fail(kErrorNotFound,
              "The backup's copy of the log {%s%s} as {%s} is damaged (%s), and the phone's "
              "newest messages may be missing from it: make a new backup of the phone",
              database.relative_path, kWalSuffix, file_id, damage);
}

}  // namespace

std::string FindBackupWal(std::string_view folder, DeviceFile database) {
  return GetBackupFilePath(
      folder, BackupFileId(database.domain, Concat(database.relative_path, kWalSuffix)));
}

int FindListedWal(SQLite3Wrapper& manifest, DeviceFile database, std::string_view folder,
                  std::string& wal) {
  wal.clear();
  std::string missing;
  std::string file_id;
  std::optional<int64_t> recorded_size;
  RETURN_IF_ERROR(manifest.FirstRow(
      "SELECT fileID, file FROM Files WHERE domain = ? AND relativePath = ?",
      {database.domain, Concat(database.relative_path, kWalSuffix)}, [&](const ResultRow& row) {
        file_id = UsableFileId(row.at(0));
        if (file_id.empty()) return;
        wal = GetBackupFilePath(folder, file_id);
        if (wal.empty()) missing = file_id;
        recorded_size = RecordedSize(row.at(1).BlobView());
      }));
  if (!missing.empty()) {
    return Fail(kErrorNotFound,
                "The backup lists the log {%s%s} as {%s} but does not hold it, and the phone's "
                "newest messages may lie there: make a new backup of the phone",
                database.relative_path, kWalSuffix, missing);
  }
  return wal.empty() ? kOk : RefuseDamagedLog(database, file_id, wal, recorded_size);
}

int FindListedWal(SQLite3Wrapper& manifest, std::string_view database_id, std::string_view folder,
                  std::string& wal) {
  wal.clear();
  std::optional<std::pair<std::string, std::string>> listed;
  RETURN_IF_ERROR(manifest.FirstRow("SELECT domain, relativePath FROM Files WHERE fileID = ?",
                                    {database_id}, [&](const ResultRow& row) {
                                      if (!row.at(0).IsNull() && !row.at(1).IsNull()) {
                                        listed.emplace(row.at(0).AsText(), row.at(1).AsText());
                                      }
                                    }));
  if (!listed) return kOk;
  return FindListedWal(manifest, {listed->first, listed->second}, folder, wal);
}

int FindPairedWal(std::string_view folder, DeviceFile database, std::string& wal) {
  wal.clear();
  const std::string manifest_path = BackupManifest(folder);
  if (manifest_path.empty()) {
    // Nothing records the log's size, but a copy that ended early is seen all the same.
    const std::string file_id =
        BackupFileId(database.domain, Concat(database.relative_path, kWalSuffix));
    wal = GetBackupFilePath(folder, file_id);
    return wal.empty() ? kOk : RefuseDamagedLog(database, file_id, wal, std::nullopt);
  }
  SQLite3Wrapper manifest;
  RETURN_IF_ERROR(OpenManifest(manifest, manifest_path));
  return FindListedWal(manifest, database, folder, wal);
}

int CheckListedLogs(std::string_view folder, std::span<const DeviceFile> databases) {
  for (const DeviceFile& database : databases) {
    if (GetBackupFilePath(folder, BackupFileId(database.domain, database.relative_path)).empty()) {
      continue;
    }
    std::string wal;
    RETURN_IF_ERROR(FindPairedWal(folder, database, wal));
  }
  return kOk;
}

int OpenBackupDatabase(SQLite3Wrapper& db, LocatedText path, std::string_view folder,
                       DeviceFile database, std::string_view role) {
  std::string wal;
  RETURN_IF_ERROR(FindPairedWal(folder, database, wal));
  return db.OpenSourceWithWal(path, wal, role);
}

}  // namespace quendal
