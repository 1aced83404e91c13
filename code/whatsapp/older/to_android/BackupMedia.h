#pragma once

#include <string>
#include <string_view>

#include "backup/Manifest.h"
#include "job/LeftOut.h"
#include "whatsapp/android/MediaRestoreList.h"
#include "whatsapp/older/to_android/IosMessages.h"

namespace quendal::older_to_android {

// The files that messages refer to in a backup, and the list of those for the host to copy. A file
// that the backup does not hold is no failure; a manifest that cannot be read is.
class BackupMedia {
 public:
  // `backup` and `manifest` may be filled and opened later. Without a manifest no file is found.
  BackupMedia(const BackupLocation& backup, SQLite3Wrapper& manifest, std::string_view media_root)
      : backup_(backup), manifest_(manifest, PreparedQuery::kOptional), media_root_(media_root) {}

  // Leaves `thumbnail` empty when there is none.
  [[nodiscard]] int ConvertiOSMessageThumbnailsToAndroid(const IosMediaItem& item,
                                                         Bytes& thumbnail);

  // Lists the item's file, to be copied to `device_path` below the media root, or counts it as left
  // out.
  [[nodiscard]] int PushMediaFileToAndroidDevice(const IosMediaItem& item,
                                                 std::string_view device_path, LeftOut& left_out);

  // Leaves the list as the job's result text.
  void PackageFilePairs(char*& result, int& result_len) &&;

 private:
  int GetMediaBackupFilePath(std::string_view ios_path, std::string& file);

  const BackupLocation& backup_;
  ManifestIndex manifest_;
  std::string_view media_root_;
  MediaRestoreList copy_list_{JsonStyle::kThreeSpaces};
};

}  // namespace quendal::older_to_android
