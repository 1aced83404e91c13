// The databases of an iOS backup. A backup keeps a database's "-wal" as a file of its own, under
// the id of "<relative path>-wal" and with a Manifest.db row of its own, and a phone that had not
// checkpointed holds its newest rows there. These find that log, so that a job reads the two
// together with SQLite3Wrapper::OpenSourceWithWal: nothing is copied, nothing is written into the
// backup. Each finder leaves the path empty when the backup keeps no log.

#pragma once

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

// The log of the database whose file id is `database_id`, by its Manifest.db row: the one of the
// same domain, since SQLite would apply any log it is given. `folder` is laid out as `type`.
// Returns 0, 1304 or 1307, as the lookups in Manifest.db do.
[[nodiscard]] int FindBackupWal(SQLite3Wrapper& manifest, std::string_view database_id,
                                std::string_view folder, IosBackupFolderType type,
                                std::string& wal);

// The log of `database`, whose files lie in `folder`, as the backup pairs them. Where the backup
// has a Manifest.db, that is only the log that it lists as "<relative path>-wal" in the database's
// domain: a "-wal" left on disk from before a checkpoint, which the manifest no longer lists, would
// undo the phone's newest changes. By file id only in a backup without Manifest.db. Leaves `wal`
// empty when there is no log. Returns 0, or what opening and querying Manifest.db returns.
[[nodiscard]] int FindPairedWal(std::string_view folder, DeviceFile database, std::string& wal);

// Opens `path`, the file of `database` in `folder`, with the log that FindPairedWal finds. Returns
// what either returns.
[[nodiscard]] int OpenBackupDatabase(SQLite3Wrapper& db, LocatedText path, std::string_view folder,
                                     DeviceFile database, std::string_view role = "Src");

}  // namespace quendal
