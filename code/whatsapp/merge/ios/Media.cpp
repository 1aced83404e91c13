// The media items of a chat's messages, and the files in the backup that they name.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "common/StringUtil.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"
#include "whatsapp/merge/ios/Twins.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

// What precedes a ZMEDIALOCALPATH in Manifest.db.
constexpr char kMessageFolder[] = "Message/";

int InsertCopy(PositionalWriter& media, const WAMedia& medium) {
  const PositionalWriter::Cell row[] = {
      {"Z_PK", medium.key},
      {"Z_ENT", kEntityMediaItem.number},
      {"Z_OPT", kFirstVersion},
      {"ZCLOUDSTATUS", medium.cloud_status},
      {"ZFILESIZE", medium.file_size},
      {"ZMEDIAORIGIN", medium.origin},
      {"ZMOVIEDURATION", medium.movie_duration},
      {"ZMESSAGE", medium.message},
      {"ZASPECTRATIO", medium.aspect_ratio},
      {"ZHACCURACY", medium.horizontal_accuracy},
      {"ZLATITUDE", medium.latitude},
      {"ZLONGITUDE", medium.longitude},
      {"ZMEDIAURLDATE", medium.url_date},
      {"ZMEDIALOCALPATH", medium.local_path},
      {"ZXMPPTHUMBPATH", medium.thumbnail_path},
      {"ZMEDIAURL", medium.url},
      {"ZVCARDNAME", medium.vcard_name},
      {"ZVCARDSTRING", medium.vcard_string},
      {"ZAUTHORNAME", medium.author_name},
      {"ZTITLE", medium.title},
      {"ZMEDIAKEY", medium.media_key},
      {"ZMETADATA", medium.metadata},
      {"ZCOLLECTIONNAME", NullIfEmpty(medium.collection_name)},
      {"ZTHUMBNAILLOCALPATH", NullIfEmpty(medium.thumbnail_local_path)},
  };
  return media.Insert(row);
}

}  // namespace

int ParseMergeData::GetMedia() {
  if (chat_places_.empty()) return kOk;
  // A message has one item as a rule. Room for all at once spares moving them as the list grows,
  // and the memory that no item takes is never touched.
  data_.media_items_.reserve(chat_places_.size());
  PreparedQuery all(store_.backup, kMediaOwners);
  RETURN_IF_ERROR(PrepareSearch(store_.backup, *phone_medium_, "Media"));
  RETURN_IF_ERROR(
      media_by_message_.BuildOnce(all, [](const ResultRow& row) { return row["ZMESSAGE"].Int(); }));

  // The messages to be copied are some of the places, in the same order.
  auto next = data_.messages_.begin();
  for (const Place& place : chat_places_) {
    const bool is_copied = next != data_.messages_.end() && next->backup_key == place.backup_key;
    WAMessage* const copy = is_copied ? &*next++ : nullptr;
    if (place.twin != kNoKey) RETURN_IF_ERROR(CompleteTwinDataItems(place));
    if (copy != nullptr) RETURN_IF_ERROR(CopyDataItems(place, copy->key));
    for (const auto& item : media_by_message_.Find(place.backup_key)) {
      RETURN_IF_ERROR(phone_medium_->FirstRow(
          {item.row_id}, [&](const ResultRow& row) { return TakeMedia(row, copy, place); }));
    }
  }
  return kOk;
}

int ParseMergeData::TakeMedia(const ResultRow& row, WAMessage* copy, const Place& place) {
  if (copy != nullptr) return CopyMedium(row, copy->key, copy->media_item);
  return place.twin != kNoKey ? CompleteTwinMedium(row, place) : kOk;
}

// Gives `message` a copy of the phone's item under the new `key`, and lists its file.
int ParseMergeData::CopyMedium(const ResultRow& row, int64_t message, int64_t& key) {
  AddCopyOfMedium(row, message, key);
  return SearchBackupMediaInfo(row["ZMEDIALOCALPATH"].TextView());
}

void ParseMergeData::AddCopyOfMedium(const ResultRow& row, int64_t message, int64_t& key) {
  key = store_.NextKey(kEntityMediaItem);
  WAMedia media = MediaOf(row);
  media.key = key;
  media.message = message;
  data_.InsertWAMedia(std::move(media));
  if (!row["ZXMPPTHUMBPATH"].TextView().empty()) data_.left_out_.Add("thumbnail files");
}

// The twin's media item takes what the twin rule gives it of the phone's. A caption that stays the
// held one's counts as a text that does. The phone's file is listed where the item names it: an
// earlier run may have set it, and the host still has to place it.
int ParseMergeData::CompleteTwinMedium(const ResultRow& row, const Place& place) {
  if (place.twin_item == kNoKey) return GiveTwinMedium(row, place);
  WAMedia twin = MediaOf(row);
  twin.key = place.twin_item;
  bool is_held = true;
  bool keeps_held_title = false;
  if (HasCaption(twin, place.type)) {
    std::string held_title;
    RETURN_IF_ERROR(held_.TitleOf(twin.key, held_title, is_held));
    if (!is_held) return GiveTwinMedium(row, place);
    keeps_held_title = KeepsHeldCaption(held_title, twin.title);
    if (keeps_held_title) data_.left_out_.Add(kOtherTexts);
  }
  const std::string_view phone_file = row["ZMEDIALOCALPATH"].TextView();
  std::string file;
  if (!phone_file.empty()) RETURN_IF_ERROR(FindBackupFile(phone_file, file));
  RETURN_IF_ERROR(held_.Rewrite(twin, keeps_held_title, /*has_phone_file=*/!file.empty(), is_held));
  if (!is_held) {
    int64_t key = kNoKey;
    AddCopyOfMedium(row, place.twin, key);
    RETURN_IF_ERROR(held_.GiveMedium(place.twin, key));
  }
  if (!file.empty()) data_.InsertCallBackInfo({std::string(phone_file), std::move(file)});
  return kOk;
}

// A held message without an item gets a copy of the phone's: a round trip turns a link, a timer
// change or a kind that it does not carry into what has none. A second run finds the copy and adds
// none.
int ParseMergeData::GiveTwinMedium(const ResultRow& row, const Place& place) {
  int64_t key = kNoKey;
  RETURN_IF_ERROR(CopyMedium(row, place.twin, key));
  return held_.GiveMedium(place.twin, key);
}

// Empty where the manifest does not list the file, which the log counts.
int ParseMergeData::FindBackupFile(std::string_view local_path, std::string& file) {
  RETURN_IF_ERROR(GetBackupFilePath(manifest_, local_path, data_.backup_folder_, kMessageFolder,
                                    kIosBackupTwoLevel, file));
  if (file.empty()) data_.left_out_.Add("media files that the manifest does not list");
  return kOk;
}

int ParseMergeData::SearchBackupMediaInfo(std::string_view local_path) {
  if (local_path.empty()) return kOk;
  std::string file;
  RETURN_IF_ERROR(FindBackupFile(local_path, file));
  if (!file.empty()) data_.InsertCallBackInfo({std::string(local_path), std::move(file)});
  return kOk;
}

int MergeDataManger::MergeMedia() {
  for (const WAMedia& media : data_.media_items_) {
    RETURN_IF_ERROR(InsertCopy(media_, media));
  }
  data_.media_items_.clear();
  return kOk;
}

}  // namespace quendal
