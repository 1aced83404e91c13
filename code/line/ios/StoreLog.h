#pragma once

#include <string_view>

#include "backup/BackupLayout.h"
#include "job/LeftOut.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::line {

// A backup keeps a store's "-wal" under a file id of its own, where SQLite does not see it. This
// counts one that is not empty, given the store's relative path. Returns 0, 1304 or 1307.
[[nodiscard]] int CountUnreadLog(SQLite3Wrapper& manifest, std::string_view store,
                                 std::string_view backup_folder, IosBackupFolderType type,
                                 LeftOut& omissions);

}  // namespace quendal::line
