#include "whatsapp/older/to_ios/IosMediaItems.h"

#include <algorithm>

#include "common/FileUtil.h"
#include "common/Protobuf.h"
#include "whatsapp/android/reader/Thumbnails.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/ios/MessageMetadata.h"
#include "whatsapp/ios/VCards.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/model/MediaPath.h"
#include "whatsapp/older/model/AnMediaInfo.h"
#include "whatsapp/older/model/AnMessageFillers.h"
#include "whatsapp/older/to_ios/IosStore.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

// The paths in the database start from this folder of the app's container.
constexpr std::string_view kMessageFolder = "Message/";

constexpr int kOriginLiveLocation = 1;

bool NeedsMediaItem(const MMessageInfo& message) {
  using enum MMessageKind;
  const MMediaInfo& media = message.media;
  if (message.type == kNumberChanged) return false;  // Its name and caption are the two numbers.
  return message.type == kMedia || (message.type == kText && !message.from_me) ||
         !message.quoted_key_id.empty() || !media.media_url.empty() ||
         !media.media_caption.empty() || !media.media_name.empty();
}

MIOSMediaFileInfo* ThumbnailOf(const MMessageInfo& message) {
  return gWhatsAppData.thumbnail_files.Find(IdentityOf(message));
}

// A thumbnail's folder is that of the chat that its own row named, which may be any text.
bool CanBePlaced(const MIOSMediaFileInfo* thumbnail) {
  return thumbnail != nullptr && StaysInsideFolder(thumbnail->ios_device_path);
}

void SetIfAny(Row& row, Column column, Value value) {
  if (!value.content().empty()) row.Set(column, value);
}

// Links the item to its file and its thumbnail, and queues both.
void SetFiles(const MChatInfo& chat, const MMessageInfo& message, Row& row) {
  const std::string& android_path = message.media.file_path;
  MIOSMediaFileInfo* thumbnail = ThumbnailOf(message);
  if (android_path.empty()) {
    if (HasMediaFile(message.media.type)) {
      gWhatsAppData.left_out.Add("media files whose path is unknown");
    }
  } else if (!StaysInsideFolder(android_path)) {
    Log(kLogWarning, "File(%s) lies outside the media folder: left out", android_path);
    gWhatsAppData.left_out.Add("media files outside the media folder");
  } else {
    const std::string path = message.type == MMessageKind::kMedia
                                 ? IosPathOfAudio(android_path, chat.jid)
                                 : MediaAnDevPathToIOSDevPath(android_path, chat.jid);
    row.Set("ZMEDIALOCALPATH", path);
    gWhatsAppData.media_files.push_back(
        {.an_device_path = android_path, .ios_device_path = Concat(kMessageFolder, path)});
    if (thumbnail != nullptr) thumbnail->ios_device_path = ThumbnailPathOfMedia(path);
  }
  if (!CanBePlaced(thumbnail)) return;
  row.Set("ZXMPPTHUMBPATH", thumbnail->ios_device_path);
  gWhatsAppData.media_files.emplace_back(*thumbnail).ios_device_path.insert(0, kMessageFolder);
}

// For a file the two card columns hold its MIME type and its hash.
void SetCardColumns(const MMediaInfo& media, Row& row) {
  if (media.type == MMediaKind::kContactCard) {
    row.Set("ZVCARDNAME", VCardStringToVCardName(media.vcard));
    row.Set("ZVCARDSTRING", media.vcard);
  } else if (media.type == MMediaKind::kContactCards) {
    const std::string cards =
        media.raw_data.empty() ? media.vcards : ContactsRawDataToVCardString(media.raw_data);
    row.Set("ZVCARDNAME", media.media_name + VCardStringToVCardName(cards));
    row.Set("ZVCARDSTRING", cards);
    row.Set("ZMOVIEDURATION", GetContactsCount(cards));
  } else {
    SetIfAny(row, "ZVCARDSTRING", media.mime_type);
  }
  SetIfAny(row, "ZVCARDNAME", media.media_hash);
}

void SetColumnsOfKind(const MMessageInfo& message, Row& row) {
  const MMediaInfo& media = message.media;
  if (IsLinkPreview(message)) SetIfAny(row, "ZTITLE", media.media_caption);
  switch (media.type) {
    case MMediaKind::kDocument:
    case MMediaKind::kSticker:
      SetIfAny(row, "ZAUTHORNAME",
               media.media_name.empty() ? media.media_caption : media.media_name);
      break;
    case MMediaKind::kLocation:
      row.Set("ZVCARDNAME", media.media_name);
      break;
    case MMediaKind::kLiveLocation:
      row.Set("ZMEDIAORIGIN", kOriginLiveLocation);
      SetIfAny(row, "ZTITLE", media.media_caption);
      break;
    case MMediaKind::kAnType15:  // A deleted message: the item tells whose it was.
      row.Set("ZMOVIEDURATION", message.from_me);
      row.Set("ZTITLE", media.media_name);
      row.Set("ZVCARDNAME", message.key_remote_jid);
      if (IsGroupJid(message.key_remote_jid)) SetIfAny(row, "ZVCARDSTRING", message.sender.jid);
      break;
    default:
      break;
  }
}

// Readers look for the quote right behind a leading download path, or else at the end.
Bytes MetadataOfReply(const MMessageInfo& reply) {
  const ByteView own = reply.media.media_info;
  const auto first = protobuf::Reader(own).Next();
  const bool has_path =
      first && first->number == metadata::kQuotePrefix && first->type == protobuf::WireType::kBytes;
  const size_t place = has_path ? first->encoded.size() : own.size();

  protobuf::Writer blob;
  blob.AddEncoded(own.first(place)).AddText(metadata::kQuotedKeyId, reply.quoted_key_id);
  if (!reply.quoted_remote_resource.empty()) {
    blob.AddText(metadata::kQuotedSender, reply.quoted_remote_resource);
  }
  if (!reply.quoted_chat_jid.empty()) blob.AddText(metadata::kQuotedChat, reply.quoted_chat_jid);
  return blob.AddEncoded(own.subspan(place)).Take();
}

void FillMediaItem(const BatchMessage& entry, Row& row) {
  const auto& [chat, message] = entry;
  const MMediaInfo& media = message.media;
  if (media.media_item_pk <= 0) return;
  SetObjectColumns(row, kEntityMediaItem, media.media_item_pk);
  row.Set("ZMESSAGE", message.message_pk);
  row.Set("ZCLOUDSTATUS", 0);
  row.Set("ZASPECTRATIO", 0.0);
  row.Set("ZHACCURACY", 0.0);
  row.Set("ZFILESIZE", std::max<int64_t>(media.media_size, 0));
  row.Set("ZMOVIEDURATION", std::max<int64_t>(media.duration, 0));
  row.Set("ZMEDIAORIGIN", media.origin);
  row.Set("ZLATITUDE", media.latitude);
  row.Set("ZLONGITUDE", media.longitude);
  SetIfAny(row, "ZMEDIAURL", media.media_url);
  SetIfAny(row, "ZMEDIAKEY", media.media_key_info);
  SetIfAny(row, "ZMETADATA", media.media_info);
  if (!message.quoted_key_id.empty()) row.Set("ZMETADATA", MetadataOfReply(message));
  SetFiles(chat, message, row);
  SetCardColumns(media, row);
  SetColumnsOfKind(message, row);
}

void FillDataItem(const MMessageInfo& message, Row& row) {
  const MIOSMediaFileInfo* thumbnail = ThumbnailOf(message);
  SetUnkeyedObject(row, kEntityMessageDataItem);
  row.Set("ZINDEX", kFirstDataItem);
  row.Set("ZTYPE", 0);
  row.Set("ZMESSAGE", message.message_pk);
  row.Set("ZCHATJID", "p1");
  row.Set("ZCONTENT1", message.data);
  row.Set("ZMATCHEDTEXT", message.data);
  row.Set("ZSECTIONID", GetSectionId(message.timestamp));
  row.Set("ZSUMMARY", message.media.media_name);
  row.Set("ZTITLE", message.media.media_caption);
  row.Set("ZTHUMBNAILPATH", CanBePlaced(thumbnail) ? thumbnail->ios_device_path : "");
}

}  // namespace

int64_t InitIOSMediaItemIDAndGetSize() {
  int64_t& next_key = gWhatsAppData.next_media_item_pk;
  const int64_t first_key = next_key;
  for (const auto& [chat, message] : MessagesOfBatch()) {
    if (NeedsMediaItem(message)) message.media.media_item_pk = next_key++;
  }
  return next_key - first_key;
}

int GenerateIOSMediaItemDatabase(SQLite3Wrapper& db) {
  return AppendObjects(db, kEntityMediaItem, MessagesOfBatch(), FillMediaItem);
}

int GenerateIOSMessageDataItemDatabase(SQLite3Wrapper& db) {
  std::vector<MMessageInfo> previews;
  GetUrlMsg(previews);
  return AppendObjects(db, kEntityMessageDataItem, previews, FillDataItem);
}

void GetUrlMsg(std::vector<MMessageInfo>& out) {
  for (const auto& [chat, message] : MessagesOfBatch()) {
    if (IsLinkPreview(message)) out.push_back(message);
  }
}

std::string GetSectionId(int64_t unix_seconds) { return MonthSectionId(unix_seconds); }

}  // namespace quendal
