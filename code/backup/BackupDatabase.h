// The databases of an iOS backup. A backup keeps a database's "-wal" as a file of its own, under
// the id of "<relative path>-wal" and with a Manifest.db row of its own, and a phone that had not
// checkpointed holds its newest rows there. These find that log, so that a job reads the two
// together with SQLite3Wrapper::OpenSourceWithWal: nothing is copied, nothing is written into the
// backup. Each finder leaves the path empty when the backup keeps no log, and refuses, with 1308, a
// backup that lists a log but lacks its file or holds a damaged copy of it: the phone's newest rows
// would be missing. A Manifest.db without its table of files is refused with 1304 (OpenManifest).

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "backup/BackupLayout.h"
#include "backup/Manifest.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// A file as the phone names it.
struct DeviceFile {
  std::string_view domain;
  std::string_view relative_path;
};

// The log of `database` by its file id, in `folder` in either layout (flat first).
std::string FindBackupWal(std::string_view folder, DeviceFile database);

// The log that `manifest` lists for `database`: "<relative path>-wal" in the database's own domain,
// since SQLite would apply any log it is given. A "-wal" left on disk from before a checkpoint,
// which the manifest no longer lists, would undo the phone's newest changes. Its file lies in
// `folder`, in either layout. `wal` is left empty when the log is not listed.
// Returns 0, 1304 or 1307, as the lookups in Manifest.db do, or 1308 with a log line that names the
// file when the log is listed but not there, or is a damaged copy: of another size than the one
// that Manifest.db records, or, where it records none, not a whole number of frames (a copy that
// ended early). A log of the recorded size is whole, even where SQLite left it ending within a
// frame: its frames are SQLite's to judge, and one that is whole but not valid is passed over by
// SQLite, as by the phone.
[[nodiscard]] int FindListedWal(SQLite3Wrapper& manifest, DeviceFile database,
                                std::string_view folder, std::string& wal);

// The same for the database that `manifest` lists under `database_id`; without its row, no log.
[[nodiscard]] int FindListedWal(SQLite3Wrapper& manifest, std::string_view database_id,
                                std::string_view folder, std::string& wal);

// The log of `database`, whose files lie in `folder`, as the backup pairs them: where the backup
// has a Manifest.db, only the one that FindListedWal finds; by file id only in a backup without
// Manifest.db, where a log that is not a whole number of frames is refused all the same. Leaves
// `wal` empty when there is no log. Returns 0, what opening and querying Manifest.db returns, or
// 1308 as FindListedWal does.
[[nodiscard]] int FindPairedWal(std::string_view folder, DeviceFile database, std::string& wal);

// Opens `path`, the file of `database` in `folder`, with the log that FindPairedWal finds. Returns
// what either returns.
[[nodiscard]] int OpenBackupDatabase(SQLite3Wrapper& db, LocatedText path, std::string_view folder,
                                     DeviceFile database, std::string_view role = "Src");

// Refuses, as FindPairedWal does, a backup in `folder` that lacks the listed log of one of
// `databases` that it holds, so that a job can refuse before it writes anything those that it only
// opens later. A database that the backup does not hold is passed over.
[[nodiscard]] int CheckListedLogs(std::string_view folder, std::span<const DeviceFile> databases);

}  // namespace quendal
