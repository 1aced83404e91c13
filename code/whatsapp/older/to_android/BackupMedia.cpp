#include "whatsapp/older/to_android/BackupMedia.h"

#include "common/FileUtil.h"
#include "whatsapp/model/LeftOutReasons.h"

namespace quendal::older_to_android {
namespace {

constexpr std::string_view ios_media_filename_prefix = "Message/";

}  // namespace

int BackupMedia::ConvertiOSMessageThumbnailsToAndroid(const IosMediaItem& item, Bytes& thumbnail) {
  std::string file;
  RETURN_IF_ERROR(GetMediaBackupFilePath(item.thumb_path, file));
  if (!file.empty()) thumbnail = ReadBinaryDataFromFile(file);
  return kOk;
}

int BackupMedia::PushMediaFileToAndroidDevice(const IosMediaItem& item,
                                              std::string_view device_path, LeftOut& left_out) {
  std::string file;
  if (Contains(item.local_path, "/"))
    RETURN_IF_ERROR(GetMediaBackupFilePath(item.local_path, file));
  if (IsRegularFile(file)) {
    copy_list_.Add(file, Concat(media_root_, device_path));
  } else {
    left_out.Add(left_out::kMissingFiles);
  }
  return kOk;
}

void BackupMedia::PackageFilePairs(char*& result, int& result_len) && {
  KeepTextToMemory(std::move(copy_list_).Finish(), result, result_len);
}

int BackupMedia::GetMediaBackupFilePath(std::string_view ios_path, std::string& file) {
  return GetBackupFilePath(manifest_, ios_path, backup_.folder, ios_media_filename_prefix,
                           backup_.type, file);
}

}  // namespace quendal::older_to_android
