// The phone's profile pictures, for the jids that have none in the transfer.

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"

namespace quendal {

int ParseMergeData::GetFileProture() {
  StringSet jids;
  RETURN_IF_ERROR(LogIfFailed(SearchTransferFileProture(jids), "Search File Proture failed."));
  return LogIfFailed(SearchBackupFileProture(jids), "Search File Proture failed.");
}

int ParseMergeData::SearchTransferFileProture(StringSet& jids) {
  return store_.transfer.ForEachRow("SELECT ZJID FROM ZWAPROFILEPICTUREITEM",
                                    [&](const ResultRow& row) { jids.insert(row["ZJID"].Text()); });
}

int ParseMergeData::SearchBackupFileProture(const StringSet& jids) {
  const auto take = [&](const ResultRow& row) {
    if (jids.contains(row["ZJID"].TextView())) return;
    data_.InsertWAProFilePicture({.request_date = row["ZREQUESTDATE"].AsReal(),
                                  .jid = row["ZJID"].Text(),
                                  .path = row["ZPATH"].Text(),
                                  .picture_id = row["ZPICTUREID"].Text()});
  };
  return store_.backup.ForEachRow(WhatsappStandardIOS::kBackupProfilePictures, take);
}

int MergeDataManger::MergeProFilePicture() {
  StorePair& store = data_.chat_store_;
  const auto fill = [&](const auto& entry, Row& row) {
    const auto& [jid, picture] = entry;
    if (!picture.path.empty()) data_.left_out_.Add("profile-picture files");
    SetObjectColumns(row, kEntityProfilePictureItem, store.NextKey(kEntityProfilePictureItem));
    row.Set("ZREQUESTDATE", picture.request_date);
    row.Set("ZJID", jid);
    row.Set("ZPATH", picture.path);
    row.Set("ZPICTUREID", picture.picture_id);
  };
  return store.Append(kEntityProfilePictureItem, data_.profile_pictures_, fill);
}

}  // namespace quendal
