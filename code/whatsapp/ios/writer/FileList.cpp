// The end of the host's list of files: the media of the messages are in it already.

#include <ranges>
#include <utility>

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ProfilePictures.h"
#include "whatsapp/ios/writer/NewRows.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal {

int WhatsappIosConvertAlgorithm::GenerateIOSMediaJson() {
  const LogScope log_scope;
  _GetGroupImages();
  RETURN_IF_ERROR(_GenerateIosProfilePictureItem());
  data_manager_.result_ = std::move(media_files_).Finish();
  return kOk;
}

void WhatsappIosConvertAlgorithm::_GetGroupImages() {
  ProfilePictureFinder pictures(data_manager_.in_folder_);
  for (const auto& chat : std::views::values(data_manager_.chats_)) {
    const std::optional<ProfilePicture> picture = pictures.Find(chat->jid);
    if (!picture) continue;
    chat->profile_picture_path = picture->ios_device_path;
    chat->profile_picture_id = picture->id;
    media_files_.Add(
        {.ios_device_path = picture->ios_device_path, .local_path = picture->local_path});
  }
}

int WhatsappIosConvertAlgorithm::_GenerateIosProfilePictureItem() {
  const auto fill = [&](const auto& chat, Row& row) {
    if (chat->is_broadcast) return;
    StartNextObject(row, data_manager_.ios_primary_keys_, kEntityProfilePictureItem);
    row.Set("ZJID", chat->jid);
    row.Set("ZPATH", chat->profile_picture_path);
    row.Set("ZPICTUREID", chat->profile_picture_id);
  };
  return data_manager_.dst_db_.InsertAll(kEntityProfilePictureItem.table,
                                         std::views::values(data_manager_.chats_), fill);
}

}  // namespace quendal
