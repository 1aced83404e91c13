#include "whatsapp/older/to_ios/IosFileList.h"

#include <algorithm>
#include <utility>

#include "common/JsonUtil.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/IosMediaList.h"
#include "whatsapp/ios/ProfilePictures.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/model/Edition.h"
#include "whatsapp/older/model/AnMediaInfo.h"
#include "whatsapp/older/to_ios/IosStore.h"

namespace quendal {
namespace {

bool HasPictureItem(const MChatInfo& chat) { return !IsBroadcastJid(chat.jid); }

void FillPictureItem(const MChatInfo& chat, Row& row) {
  if (!HasPictureItem(chat)) return;
  SetUnkeyedObject(row, kEntityProfilePictureItem);
  row.Set("ZJID", chat.jid);
  row.Set("ZPATH", NullIfEmpty(chat.picture_path));
  row.Set("ZPICTUREID", NullIfEmpty(chat.picture_id));
}

int ListFiles(const Edition& edition, IosMediaList::DoubleSlashes double_slashes, char*& result,
              int& result_len) {
  RETURN_IF_ERROR(GetGroupImages(edition.is_business));
  IosMediaList list(edition.domain, double_slashes);
  list.AddContainer();
  for (const MIOSMediaFileInfo& file : gWhatsAppData.media_files) {
    list.Add({file.ios_device_path, file.local_path, file.an_device_path});
  }
  KeepTextToMemory(std::move(list).Finish(), result, result_len);
  return kOk;
}

}  // namespace

int CreateEmptyWalFile(const std::string& chat_database) {
  const std::string path = chat_database + "-empty-wal";
  if (SaveBlobInfoToFile({}, path) != kOk) return kErrorCreateWal;
  gWhatsAppData.media_files.push_back(
      {.local_path = path, .ios_device_path = "ChatStorage.sqlite-wal"});
  return kOk;
}

int GetGroupImages(bool business) {
  ProfilePictureFinder finder(gWhatsAppData.android_folder);
  for (MChatInfo& chat : gWhatsAppData.chats) {
    const std::optional<ProfilePicture> picture = finder.Find(chat.jid);
    if (!picture) continue;
    chat.picture_path = picture->ios_device_path;
    chat.picture_id = picture->id;
    gWhatsAppData.media_files.push_back(
        {.local_path = picture->local_path, .ios_device_path = picture->ios_device_path});
  }
  return GenerateIosProfilePictureItem(business);
}

int GenerateIosProfilePictureItem(bool business) {
  SQLite3Wrapper db;
  RETURN_IF_ERROR(LogCode(OpenDatabase(UnfinishedChatDatabasePath(business), db)));
  RETURN_IF_ERROR(LogCode(db.Execute("DELETE FROM ZWAPROFILEPICTUREITEM")));
  return AppendObjects(db, kEntityProfilePictureItem, gWhatsAppData.chats, FillPictureItem);
}

int64_t GetProfilePictureItemSize() {
  return std::ranges::count_if(gWhatsAppData.chats, HasPictureItem);
}

int GenerateIOSMediaJsonData(char*& result, int& result_len) {
  const LogScope scope;
  return ListFiles(kWhatsApp, IosMediaList::kCollapseDoubleSlashes, result, result_len);
}

int GenerateBusinessIOSMediaJsonData(char*& result, int& result_len) {
  const LogScope scope;
  return ListFiles(kWhatsAppBusiness, IosMediaList::kKeepDoubleSlashes, result, result_len);
}

}  // namespace quendal
