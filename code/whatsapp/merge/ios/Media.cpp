// The media items of a chat's messages, and the files in the backup that they name.

#include <algorithm>
#include <utility>

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

// What precedes a ZMEDIALOCALPATH in Manifest.db.
constexpr char kMessageFolder[] = "Message/";

WAMedia MediaOf(const ResultRow& row, int64_t key, int64_t message) {
  return {.key = key,
          .message = message,
          .file_size = row["ZFILESIZE"].Int(),
          .origin = row["ZMEDIAORIGIN"].Int(),
          .movie_duration = row["ZMOVIEDURATION"].Int(),
          .latitude = row["ZLATITUDE"].AsReal(),
          .longitude = row["ZLONGITUDE"].AsReal(),
          .local_path = row["ZMEDIALOCALPATH"].Text(),
          .thumbnail_path = row["ZXMPPTHUMBPATH"].Text(),
          .url = row["ZMEDIAURL"].Text(),
          .vcard_name = row["ZVCARDNAME"].Text(),
          .vcard_string = row["ZVCARDSTRING"].Text(),
          .author_name = row["ZAUTHORNAME"].Text(),
          .title = row["ZTITLE"].Text(),
          .media_key = row["ZMEDIAKEY"].Blob(),
          .metadata = row["ZMETADATA"].Blob()};
}

// A title passes between the items of two messages of one type, or as a caption between two that
// carry one. A link's title is no caption of a text.
bool TakesTitle(int64_t held_type, int64_t type) {
  const auto has_caption = [](int64_t type) {
    return CarriesCaption(ios_reader::_GetAnMediaType(type, {}));
  };
  return held_type == type || (has_caption(held_type) && has_caption(type));
}

void SetMedia(const WAMedia& media, Row& row) {
  SetObjectColumns(row, kEntityMediaItem, media.key);
  row.Set("ZCLOUDSTATUS", 0);
  row.Set("ZFILESIZE", std::max<int64_t>(media.file_size, 0));
  row.Set("ZMEDIAORIGIN", media.origin);
  row.Set("ZMOVIEDURATION", std::max<int64_t>(media.movie_duration, 0));
  row.Set("ZMESSAGE", media.message);
  row.Set("ZASPECTRATIO", 0);
  row.Set("ZHACCURACY", 0);
  row.Set("ZLATITUDE", media.latitude);
  row.Set("ZLONGITUDE", media.longitude);
  row.Set("ZMEDIALOCALPATH", media.local_path);
  row.Set("ZXMPPTHUMBPATH", media.thumbnail_path);
  row.Set("ZMEDIAURL", media.url);
  row.Set("ZVCARDNAME", media.vcard_name);
  row.Set("ZVCARDSTRING", media.vcard_string);
  row.Set("ZAUTHORNAME", media.author_name);
  row.Set("ZTITLE", media.title);
  row.Set("ZMEDIAKEY", media.media_key);
  row.Set("ZMETADATA", media.metadata);
}

}  // namespace

int ParseMergeData::GetMedia() {
  if (chat_places_.empty()) return kOk;
  PreparedQuery all(store_.backup, kMediaOwners);
  PreparedQuery one(store_.backup, kMediaQuery);
  RETURN_IF_ERROR(PrepareSearch(store_.backup, one, "Media"));
  RETURN_IF_ERROR(
      media_by_message_.BuildOnce(all, [](const ResultRow& row) { return row["ZMESSAGE"].Int(); }));

  // The messages to be copied are some of the places, in the same order.
  auto next = data_.messages_.begin();
  for (const Place& place : chat_places_) {
    const bool is_copied = next != data_.messages_.end() && next->backup_key == place.backup_key;
    WAMessage* const copy = is_copied ? &*next++ : nullptr;
    for (const auto& item : media_by_message_.Find(place.backup_key)) {
      RETURN_IF_ERROR(one.FirstRow(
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
  key = store_.NextKey(kEntityMediaItem);
  data_.InsertWAMedia(MediaOf(row, key, message));
  if (!row["ZXMPPTHUMBPATH"].TextView().empty()) data_.left_out_.Add("thumbnail files");
  return SearchBackupMediaInfo(row["ZMEDIALOCALPATH"].TextView());
}

// A message that stays as its twin keeps the twin's media item, which takes the phone's caption
// where it has none and the types of the two messages let it. A file that the phone's backup holds
// wins over the one that the item names, which a conversion places only where the old phone had
// it. The file is listed where the item names it: an earlier run may have set it, and the host
// still has to place it.
int ParseMergeData::CompleteTwinMedium(const ResultRow& row, const Place& place) {
  HeldMessages::Medium held;
  RETURN_IF_ERROR(held_.MediumOf(place.twin, held));
  if (held.key == kNoKey) return GiveTwinMedium(row, place, held.type);
  const std::string_view local_path = row["ZMEDIALOCALPATH"].TextView();
  const std::string_view title = row["ZTITLE"].TextView();
  if (local_path.empty() && title.empty()) return kOk;
  const bool is_named = !local_path.empty() && held.local_path == local_path;

  std::string file;
  if (!is_named && !local_path.empty()) RETURN_IF_ERROR(FindBackupFile(local_path, file));
  const bool takes_file = !file.empty();
  bool takes_title = held.title.empty() && !title.empty();
  if (takes_title) {
    int64_t type = 0;
    RETURN_IF_ERROR(PhoneTypeOf(place, type));
    takes_title = TakesTitle(held.type, type);
  }
  if (takes_file) held.local_path = local_path;
  if (takes_title) held.title = title;
  if (takes_file || takes_title) RETURN_IF_ERROR(held_.Rewrite(held));
  if (takes_file) data_.InsertCallBackInfo({std::string(local_path), std::move(file)});
  return is_named ? SearchBackupMediaInfo(local_path) : kOk;
}

// A held message without an item gets a copy of the phone's where both are of one type: a timer
// change that a round trip turned into a group event comes back without the item that holds its
// duration. A second run finds the copy and adds none.
int ParseMergeData::GiveTwinMedium(const ResultRow& row, const Place& place, int64_t held_type) {
  int64_t type = 0;
  RETURN_IF_ERROR(PhoneTypeOf(place, type));
  if (type != held_type) return kOk;
  int64_t key = kNoKey;
  RETURN_IF_ERROR(CopyMedium(row, place.twin, key));
  return held_.GiveMedium(place.twin, key);
}

// Of the phone's message, which only a twin's item asks for.
int ParseMergeData::PhoneTypeOf(const Place& place, int64_t& type) {
  return message_types_.QueryInt({place.backup_key}, type);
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
  return data_.chat_store_.Append(kEntityMediaItem, data_.media_items_, SetMedia);
}

}  // namespace quendal
