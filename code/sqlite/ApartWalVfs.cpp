#include "sqlite/ApartWalVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/RestoreCommon.h"

namespace quendal {
namespace {

constexpr char kName[] = "quendal-apart-wal";
constexpr char kBase[] = "unix-none";

// The log, opened read-only by plain POSIX calls: no lock, no memory map, nothing created.
struct LogFile {
  sqlite3_file base;
  int fd;
};

int Close(sqlite3_file* file) {
  close(reinterpret_cast<LogFile*>(file)->fd);
  return SQLITE_OK;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  auto* bytes = static_cast<char*>(buffer);
  int done = 0;
  while (done < amount) {
    const ssize_t got =
        pread(reinterpret_cast<LogFile*>(file)->fd, bytes + done, amount - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SQLITE_IOERR_READ;
    if (got == 0) break;
    done += static_cast<int>(got);
  }
  if (done == amount) return SQLITE_OK;
  // SQLite counts on the rest being zeros.
  std::memset(bytes + done, 0, amount - done);
  return SQLITE_IOERR_SHORT_READ;
}

int Write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int Truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int Sync(sqlite3_file*, int) { return SQLITE_OK; }

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  struct stat status;
  if (fstat(reinterpret_cast<LogFile*>(file)->fd, &status) != 0) return SQLITE_IOERR_FSTAT;
  *size = status.st_size;
  return SQLITE_OK;
}

int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 0; }
int DeviceCharacteristics(sqlite3_file*) { return 0; }

constexpr sqlite3_io_methods kLogMethods = {
    .iVersion = 1,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Lock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
};

sqlite3_vfs* Base(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

bool IsLogName(const char* name) {
  return name != nullptr && std::string_view(name).ends_with(kWalSuffix);
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  const char* log =
      (flags & SQLITE_OPEN_WAL) ? sqlite3_uri_parameter(name, kApartWalParameter) : nullptr;
  if (log == nullptr) return Base(vfs)->xOpen(Base(vfs), name, file, flags, out_flags);

  file->pMethods = nullptr;  // Until it is open, SQLite must not close it.
  int fd;
  // Without waiting for a pipe's writer; what was opened must be a file.
  do {
    fd = open(log, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return SQLITE_CANTOPEN;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return SQLITE_CANTOPEN;
  }
  reinterpret_cast<LogFile*>(file)->fd = fd;
  file->pMethods = &kLogMethods;
  if (out_flags != nullptr) *out_flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_WAL;
  return SQLITE_OK;
}

// SQLite deletes a log that belongs to an empty database; here it must stay as it is.
int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_OK; }

// A connection uses this layer only when the log holds data.
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  if (flags == SQLITE_ACCESS_EXISTS && IsLogName(name)) {
    *result = 1;
    return SQLITE_OK;
  }
  return Base(vfs)->xAccess(Base(vfs), name, flags, result);
}

bool Register() {
  sqlite3_initialize();
  sqlite3_vfs* base = sqlite3_vfs_find(kBase);
  if (base == nullptr) return false;
  static sqlite3_vfs vfs = *base;
  vfs.pNext = nullptr;
  vfs.zName = kName;
  vfs.pAppData = base;
  vfs.szOsFile = std::max<int>(base->szOsFile, sizeof(LogFile));
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  return sqlite3_vfs_register(&vfs, /*makeDflt=*/0) == SQLITE_OK;
}

}  // namespace

// Without the layer, a connection that asks for it fails to open.
const char* ApartWalVfs() {
  [[maybe_unused]] static const bool registered = Register();
  return kName;
}

}  // namespace quendal
