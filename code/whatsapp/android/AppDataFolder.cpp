#include "whatsapp/android/AppDataFolder.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/FileUtil.h"
#include "common/Log.h"
#include "common/RestoreCommon.h"
#include "sqlite/DatabaseFile.h"

namespace quendal {
namespace {

bool CopyDatabase(const std::string& from, const std::string& to) {
  if (IsSameFile(from, to)) return true;
  if (!RemoveDatabase(to) || !CopyWholeFile(from, to)) return false;
  return !IsRegularFile(from + "-wal") || CopyWholeFile(from + "-wal", to + "-wal");
}

}  // namespace

int BuildWhatsAppBackupFolderStructure(std::string_view folder, const std::string& database) {
  if (!IsRegularFile(database)) return Fail(kErrorNotFound, "File(%s) not found.", database);

  const std::string database_folder = JoinPath(folder, kWhatsAppDatabaseFolder);
  std::error_code error;
  if (!MakeOwnFolders(folder, kWhatsAppDatabaseFolder, error)) {
    Log(kLogError, "create whatsapp backup folder structure fail, %s", error.message());
    return kErrorCreateFolder;
  }

  const std::string copy = JoinPath(database_folder, android_whatsapp_filename);
  if (CopyDatabase(database, copy)) return kOk;
  return Fail(kErrorException, "Copy {%s} to {%s} failed: %s", database, copy,
              std::strerror(errno));
}

}  // namespace quendal
