/*
 * Puts a layer between SQLite and the default file layer of the process, which counts writes and
 * makes chosen ones fail. Open places a small header before the base layer's own file, and SQLite
 * then calls the methods here. Write, Truncate and Sync first ask NextWrite, which numbers the
 * call and decides its code; the other methods go on to the base. SQLite's callbacks and the
 * FaultyDisk object meet in one global state, so FailWrite has to come before the run it is meant
 * for.
 */
#include "tests/faults/FaultyDisk.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>

namespace quendal::test {
namespace {

// The mutex guards the counters and the fault settings. The base, vfs and methods members are set
// up in the constructor and read without it; a base that is not null also marks that a disk is
// alive.
struct State {
  sqlite3_vfs* base = nullptr;
  sqlite3_vfs vfs{};
  sqlite3_io_methods methods{};
  std::mutex mutex;
  int64_t writes = 0;
  int64_t fail_at = 0;
  DiskFault fault = DiskFault::kFull;
  bool has_failed = false;
  std::string failed_file;
  std::set<std::string> files;
  std::vector<int64_t> phase_starts;
};

State g_state;

// Our file: the base layer's file follows it in the same block.
struct File {
  // Has to stay the first member: SQLite hands back a pointer to it, which Of casts to the whole
  // File.
  sqlite3_file header;
  const char* name;
  sqlite3_file* base() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

// Whether this write is to fail, and with which code.
int NextWrite(const char* name) {
  // With fail_at 3, kFull fails writes 3, 4, 5 and so on, while kIoError fails 3 and lets 4 pass.
  const std::lock_guard lock(g_state.mutex);
  const int64_t write = ++g_state.writes;
  const std::string file = name == nullptr ? "" : name;
  // Writes to a, a, b and a again give the phase starts 1 and 3. A write that is about to fail is
  // recorded too.
  if (g_state.files.insert(file).second) g_state.phase_starts.push_back(write);
  if (g_state.fail_at == 0 || write < g_state.fail_at) return SQLITE_OK;
  if (write > g_state.fail_at && g_state.fault == DiskFault::kIoError) return SQLITE_OK;
  // Under kFull many writes can fail; only the first names the file.
  if (!g_state.has_failed) g_state.failed_file = file;
  g_state.has_failed = true;
  return g_state.fault == DiskFault::kFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

int Close(sqlite3_file* file) {
  sqlite3_file* base = Of(file)->base();
  return base->pMethods == nullptr ? SQLITE_OK : base->pMethods->xClose(base);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  // A refused write returns before the base is called, so the file keeps its old bytes.
  if (const int code = NextWrite(Of(file)->name); code != SQLITE_OK) return code;
  sqlite3_file* base = Of(file)->base();
  return base->pMethods->xWrite(base, data, amount, offset);
}

// The other methods pass straight through.
#define QUENDAL_FORWARD(method, ...)     \
  sqlite3_file* base = Of(file)->base(); \
  return base->pMethods->method(base, ##__VA_ARGS__)

int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  QUENDAL_FORWARD(xRead, data, amount, offset);
}
// Cutting a file and flushing it to the disk fail as writes do.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  if (const int code = NextWrite(Of(file)->name); code != SQLITE_OK) return code;
  QUENDAL_FORWARD(xTruncate, size);
}
int Sync(sqlite3_file* file, int flags) {
  if (const int code = NextWrite(Of(file)->name); code != SQLITE_OK) {
    // A full disk shows up in a flush as an I/O error of fsync, not as SQLITE_FULL.
    return code == SQLITE_FULL ? SQLITE_IOERR_FSYNC : code;
  }
  QUENDAL_FORWARD(xSync, flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { QUENDAL_FORWARD(xFileSize, size); }
int Lock(sqlite3_file* file, int level) { QUENDAL_FORWARD(xLock, level); }
int Unlock(sqlite3_file* file, int level) { QUENDAL_FORWARD(xUnlock, level); }
int CheckReservedLock(sqlite3_file* file, int* out) { QUENDAL_FORWARD(xCheckReservedLock, out); }
int FileControl(sqlite3_file* file, int op, void* arg) { QUENDAL_FORWARD(xFileControl, op, arg); }
int SectorSize(sqlite3_file* file) { QUENDAL_FORWARD(xSectorSize); }
int DeviceCharacteristics(sqlite3_file* file) { QUENDAL_FORWARD(xDeviceCharacteristics); }
int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  QUENDAL_FORWARD(xShmMap, page, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  QUENDAL_FORWARD(xShmLock, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { QUENDAL_FORWARD(xShmBarrier); }
int ShmUnmap(sqlite3_file* file, int remove) { QUENDAL_FORWARD(xShmUnmap, remove); }

#undef QUENDAL_FORWARD

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  File* ours = Of(file);
  ours->name = name;
  // SQLite calls xClose even after a failed open if this is set, so it stays null until the base
  // has opened its file.
  ours->header.pMethods = nullptr;
  std::memset(ours->base(), 0, g_state.base->szOsFile);
  const int code = g_state.base->xOpen(g_state.base, name, ours->base(), flags, out_flags);
  // Memory-mapped reads would bypass us, so version 2 suffices.
  if (code == SQLITE_OK) ours->header.pMethods = &g_state.methods;
  return code;
}

}  // namespace

FaultyDisk::FaultyDisk() {
  if (g_state.base != nullptr) throw std::logic_error("one faulty disk at a time");
  g_state.base = sqlite3_vfs_find(nullptr);
  // The copy keeps the base's other functions and its pAppData, so deleting a file, for one, is
  // neither counted nor failed.
  g_state.vfs = *g_state.base;
  g_state.vfs.zName = "quendal-faulty";
  // SQLite allocates this many bytes for each file: room for our header and, right behind it, the
  // base's file.
  g_state.vfs.szOsFile = static_cast<int>(sizeof(File)) + g_state.base->szOsFile;
  g_state.vfs.xOpen = Open;
  g_state.vfs.pNext = nullptr;
  g_state.methods = {.iVersion = 2,
                     .xClose = Close,
                     .xRead = Read,
                     .xWrite = Write,
                     .xTruncate = Truncate,
                     .xSync = Sync,
                     .xFileSize = FileSize,
                     .xLock = Lock,
                     .xUnlock = Unlock,
                     .xCheckReservedLock = CheckReservedLock,
                     .xFileControl = FileControl,
                     .xSectorSize = SectorSize,
                     .xDeviceCharacteristics = DeviceCharacteristics,
                     .xShmMap = ShmMap,
                     .xShmLock = ShmLock,
                     .xShmBarrier = ShmBarrier,
                     .xShmUnmap = ShmUnmap};
  if (sqlite3_vfs_register(&g_state.vfs, /*makeDflt=*/1) != SQLITE_OK) {
    throw std::runtime_error("cannot register the faulty disk");
  }
}

FaultyDisk::~FaultyDisk() {
  sqlite3_vfs_unregister(&g_state.vfs);
  // Registering the base again makes it the default once more. Connections opened through this
  // layer must be closed by now, since Open needs the base that is cleared next.
  sqlite3_vfs_register(g_state.base, /*makeDflt=*/1);
  g_state.base = nullptr;
}

// Also clears the outcome of the last run, so has_failed and failed_file must be read before the
// next call.
void FaultyDisk::FailWrite(int64_t write, DiskFault fault) {
  const std::lock_guard lock(g_state.mutex);
  g_state.writes = 0;
  g_state.fail_at = write;
  g_state.fault = fault;
  g_state.has_failed = false;
  g_state.failed_file.clear();
  g_state.files.clear();
  g_state.phase_starts.clear();
}

int64_t FaultyDisk::writes() const {
  const std::lock_guard lock(g_state.mutex);
  return g_state.writes;
}

bool FaultyDisk::has_failed() const {
  const std::lock_guard lock(g_state.mutex);
  return g_state.has_failed;
}

std::string FaultyDisk::failed_file() const {
  const std::lock_guard lock(g_state.mutex);
  return g_state.failed_file;
}

// Ascending, since the write counter only grows between two calls of FailWrite.
std::vector<int64_t> FaultyDisk::PhaseStarts() const {
  const std::lock_guard lock(g_state.mutex);
  return g_state.phase_starts;
}

}  // namespace quendal::test
