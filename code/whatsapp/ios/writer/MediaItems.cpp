// A media item holds all that a message has beyond its text: a file, a place, contact cards, a
// call, an event, or the message it replies to.

#include <algorithm>
#include <ranges>

#include "job/ProgressControl.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/MessageMetadata.h"
#include "whatsapp/ios/VCards.h"
#include "whatsapp/ios/writer/NewRows.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"
#include "whatsapp/model/ReadAhead.h"

namespace quendal {
namespace {

constexpr PageStepLog kLog = {"Batch insert media item failed.", "inserted_media", 500};

// The paths in the database start from this folder of the app's container.
constexpr std::string_view kMessageFolder = "Message/";

constexpr int kOriginLiveLocation = 1;

// Most items have few of the columns, and one that is left out costs nothing.
void SetUnlessEmpty(Row& row, Column column, Value value) {
  if (!value.content().empty()) row.Set(column, value);
}

void SetCommonColumns(const WhatsappMsg& message, Row& row) {
  const WhatsappMedia& media = message.media;
  row.Set("ZCLOUDSTATUS", 0);
  row.Set("ZFILESIZE", std::max<int64_t>(media.file_size, 0));
  row.Set("ZMEDIAORIGIN", media.media_origin);
  row.Set("ZMOVIEDURATION", std::max<int64_t>(media.movie_duration, 0));
  row.Set("ZMESSAGE", message.row_id);
  row.Set("ZASPECTRATIO", 0);
  row.Set("ZHACCURACY", 0);
  row.Set("ZLATITUDE", media.latitude);
  row.Set("ZLONGITUDE", media.longitude);
  SetUnlessEmpty(row, "ZMEDIAURL", media.media_url);
  SetUnlessEmpty(row, "ZMEDIAKEY", media.media_key);
}

// For a file the two card columns hold its MIME type and its hash.
void SetFileColumns(const WhatsappMedia& media, Row& row) {
  SetUnlessEmpty(row, "ZVCARDSTRING", media.vcard_string);
  SetUnlessEmpty(row, "ZVCARDNAME", media.vcard_name);
}

void SetFileName(const WhatsappMedia& media, Row& row) {
  row.Set("ZAUTHORNAME", media.author_name.empty() ? media.title : media.author_name);
}

void SetContactsColumns(const WhatsappMedia& media, Row& row) {
  const std::string cards = ContactsRawDataToVCardString(media.contacts_raw);
  row.Set("ZVCARDNAME", media.author_name + VCardStringToVCardName(cards));
  row.Set("ZVCARDSTRING", cards);
  row.Set("ZMOVIEDURATION", GetContactsCount(cards));
}

// The item of a deleted message tells whose message that was.
void SetDeletedColumns(const WhatsappMsg& message, Row& row) {
  row.Set("ZMOVIEDURATION", message.from_me);
  row.Set("ZTITLE", message.media.author_name);
  row.Set("ZVCARDNAME", message.chat_jid);
  if (IsGroupJid(message.chat_jid)) row.Set("ZVCARDSTRING", message.sender_jid);
}

void SetEventColumns(const WhatsappMedia& event, Row& row) {
  row.Set("ZMETADATA", metadata::EncodeEvent(event));
  const int64_t start = event.media_url_date;
  const int64_t end = event.movie_duration;
  if (start > 0 && end > start) row.Set("ZMOVIEDURATION", end - start);
}

// The app shows a medium's caption from the item; the message keeps it as its text as well.
void SetCaption(const WhatsappMsg& message, Row& row) {
  if (CarriesCaption(message.media.media_type)) SetUnlessEmpty(row, "ZTITLE", message.text);
}

void _DealMessageRelated(const WhatsappMsg& message, Row& row) {
  if (!message.quoted_key_id.empty()) row.Set("ZMETADATA", metadata::EncodeQuote(message));
  if (message.kind == kMsgText) SetUnlessEmpty(row, "ZTITLE", message.media.title);
}

}  // namespace

int WhatsappIosConvertAlgorithm::ConvertMediaItem(bool own_transaction) {
  SQLite3Wrapper& db = data_manager_.dst_db_;
  RETURN_IF_ERROR(RunPageStep(db, own_transaction, kLog, [&](size_t& count) {
    count = media_item_msgs_.size();
    TableWriter table(db, kEntityMediaItem.table);
    return ForEachReadingAhead(media_item_msgs_, [&](const MediaItem& item) {
      RETURN_IF_ERROR(CheckStop());
      return table.Insert([&](Row& row) { _FillMediaItem(item, row); });
    });
  }));
  RaisePrimaryKey(data_manager_.ios_primary_keys_, kEntityMediaItem.name,
                  data_manager_.media_item_count_);

  media_item_msgs_.clear();
  for (const auto& chat : std::views::values(data_manager_.chats_)) chat->messages.clear();
  return kOk;
}

void WhatsappIosConvertAlgorithm::_FillMediaItem(const MediaItem& item, Row& row) {
  SetObjectColumns(row, kEntityMediaItem, item.key);
  SetCommonColumns(*item.message, row);
  _DealPartMediaByType(*item.message, row);
  SetCaption(*item.message, row);
  _DealMessageRelated(*item.message, row);
  _DealMediaPath(*item.message, row);
}

void WhatsappIosConvertAlgorithm::_DealPartMediaByType(const WhatsappMsg& message, Row& row) const {
  const WhatsappMedia& media = message.media;
  switch (media.media_type) {
    case kMediaContact:
      row.Set("ZVCARDNAME", VCardStringToVCardName(media.vcard));
      row.Set("ZVCARDSTRING", media.vcard);
      break;
    case kMediaContactArray:
      SetContactsColumns(media, row);
      break;
    case kMediaLocation:
      row.Set("ZVCARDNAME", media.author_name);
      break;
    case kMediaLiveLocation:
      row.Set("ZTITLE", media.title);
      row.Set("ZMEDIAORIGIN", kOriginLiveLocation);
      break;
    case kMediaDocument:
    case kMediaSticker:
      SetFileName(media, row);
      SetFileColumns(media, row);
      break;
    case kMediaAnType15:
      SetDeletedColumns(message, row);
      break;
    case kMediaCall:
      if (const auto call = data_manager_.GetCallInfo(media.row_id, /*log_missing=*/true)) {
        row.Set("ZMETADATA", metadata::EncodeCall(*call));
      }
      break;
    case kMediaEvent:
      SetEventColumns(media, row);
      break;
    default:
      SetFileColumns(media, row);
  }
}

// Links the item to its file and its thumbnail, and lists both for the host.
void WhatsappIosConvertAlgorithm::_DealMediaPath(const WhatsappMsg& message, Row& row) {
  const WhatsappMedia& media = message.media;
  if (!media.media_local_path.empty()) {
    row.Set("ZMEDIALOCALPATH", media.media_local_path);
    media_files_.Add({.ios_device_path = Concat(kMessageFolder, media.media_local_path),
                      .an_device_path = media.file_path});
  }
  if (const MediaFileInfo* thumbnail = _FindThumbnail(message)) {
    row.Set("ZXMPPTHUMBPATH", thumbnail->ios_device_path);
    media_files_.Add({.ios_device_path = Concat(kMessageFolder, thumbnail->ios_device_path),
                      .local_path = thumbnail->local_path,
                      .an_device_path = thumbnail->an_device_path});
  }
}

auto WhatsappIosConvertAlgorithm::_FindThumbnail(const WhatsappMsg& message) const
    -> const MediaFileInfo* {
  return data_manager_.media_files_.Find(IdentityOf(message));
}

}  // namespace quendal
