#include "line/ios/StoreLog.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "backup/Manifest.h"

namespace quendal::line {

int CountUnreadLog(SQLite3Wrapper& manifest, std::string_view store, std::string_view backup_folder,
                   IosBackupFolderType type, LeftOut& omissions) {
  std::string log;
  RETURN_IF_ERROR(
      GetBackupFilePath(manifest, Concat(store, "-wal"), backup_folder, /*prefix=*/"", type, log));
  std::error_code missing;
  if (std::filesystem::file_size(log, missing) > 0 && !missing) {
    omissions.Add("write-ahead logs that may hold the latest changes");
  }
  return kOk;
}

}  // namespace quendal::line
