// The media columns of a message: for a file, a place, a link, contact cards or a product.

#include <algorithm>

#include "common/TimeUtil.h"
#include "whatsapp/android/DevicePath.h"
#include "whatsapp/android/JavaRecords.h"
#include "whatsapp/android/MessageText.h"
#include "whatsapp/android/ThumbTemplates.h"
#include "whatsapp/ios/reader/MetadataDecoders.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/to_android/MessageRow.h"
#include "whatsapp/older/to_android/Metadata.h"

namespace quendal::older_to_android {
namespace {

struct Medium {
  int64_t ios_type;
  int32_t android_type;
  MediaType file_type = kMediaUnknown;
};

constexpr Medium kMedia[] = {
    {kIosImage, kAnImage, kMediaImage},
    {kIosVideo, kAnVideo, kMediaVideo},
    {kIosAudio, kAnAudio, kMediaAudio},
    {kIosCard, kAnCard},
    {kIosLocation, kAnLocation},
    {kIosLink, kAnText},
    {kIosDocument, kAnDocument, kMediaDocument},
    {kIosGif, kAnGif, kMediaGif},
    {kIosSticker, kAnSticker, kMediaSticker},
    {kIosProduct, kAnProduct, kMediaAnType23},
};

constexpr int64_t kOriginLiveLocation = 1;
constexpr std::string_view kImpliedMimeType = "image/jpeg";

Medium MediumOf(int64_t ios_type) {
  const Medium* known = std::ranges::find(kMedia, ios_type, &Medium::ios_type);
  return known != std::end(kMedia) ? *known : Medium{ios_type, static_cast<int32_t>(ios_type)};
}

void ConvertCardMessageMediaInfo(const Lookups& lookups, const IosMediaItem& item,
                                 AndroidMessage& row) {
  row.media_name = GetCardMediaName(item.vcard_name);
  if (item.duration != 0) row.media_wa_type = kAnCards;
  if (item.duration > 0) {
    row.raw_data = MakeMultcardRawData(lookups.templates.at(kMultcardTemplate), item.vcard_string,
                                       item.duration);
  } else {
    row.data = item.vcard_string;
  }
}

void ConvertLocation(const IosMediaItem& item, AndroidMessage& row) {
  row.media_name = item.vcard_name;
  if (item.origin != kOriginLiveLocation) return;

  row.media_wa_type = kAnLiveLocation;
  if (item.media_date > 0) {
    const auto shared_until = static_cast<double>(ConvertTimestampIos2Android(item.media_date));
    const double milliseconds = shared_until - static_cast<double>(row.timestamp);
    row.media_duration =
        static_cast<int32_t>(TruncateToInt64(milliseconds / kMillisecondsPerSecond));
  }
  row.media_size = ParseLeadingInteger(item.author_name).value_or(item.file_size);
  if (IsGroupJid(row.remote_resource)) row.remote_resource.clear();
}

// A link is a text to Android, which would take a size for the action of a system message.
void ConvertLink(const IosMessage& message, AndroidMessage& row) {
  row.media_name = message.summary;
  row.media_size = 0;
}

void ConvertFile(const Lookups& lookups, const IosMessage& message, const IosMediaItem& item,
                 AndroidMessage& row) {
  row.media_hash = item.vcard_name;
  if (message.type == kIosDocument && !item.author_name.empty()) {
    row.media_caption = item.author_name;
  }
  if (item.local_path.empty()) {
    row.thumb_image =
        MakeUnDownloadThumbImage(lookups.templates.at(kUndownloadTemplate), item.media_key);
    return;
  }

  const MediaType type = MediumOf(message.type).file_type;
  const std::string month = message.date ? LocalYearMonth(*message.date) : "";
  row.device_path = MakeMediaDestFullpath({.type = type,
                                           .local_path = item.local_path,
                                           .hash = item.vcard_name,
                                           .month = month,
                                           .sent = message.from_me != 0},
                                          lookups.is_business);
  row.media_name = row.device_path;
  row.thumb_image = MakeNewMediaDataThumbImage(lookups.templates.at(kMediaNewTemplate),
                                               {.type = type,
                                                .mime_type = item.vcard_string,
                                                .device_path = row.device_path,
                                                .metadata = item.metadata,
                                                .file_size = item.file_size,
                                                .timestamp = row.timestamp,
                                                .width = item.longitude,
                                                .height = item.latitude});
}

}  // namespace

void ConvertMessageMediaInfo(const Lookups& lookups, const IosMessage& message,
                             const IosMediaItem& item, AndroidMessage& row) {
  row.media_wa_type = MediumOf(message.type).android_type;
  row.origin = static_cast<int32_t>(item.origin);
  row.media_url = item.url;
  row.media_caption = item.title;
  row.media_size = item.file_size;
  row.latitude = item.latitude;
  row.longitude = item.longitude;

  if (message.type == kIosCard) {
    ConvertCardMessageMediaInfo(lookups, item, row);
  } else {
    if (item.vcard_string != kImpliedMimeType) row.media_mime_type = item.vcard_string;
    row.media_duration = static_cast<int32_t>(item.duration);
    if (message.type == kIosLocation) {
      ConvertLocation(item, row);
    } else if (message.type == kIosLink) {
      ConvertLink(message, row);
    } else {
      ConvertFile(lookups, message, item, row);
    }
  }

  if (IsGroupJid(row.key_remote_jid) && Contains(row.media_caption, "@")) {
    row.mentioned_jids = ios_reader::_GetMentionedJids(item.metadata);
  }
  if (message.type == kIosProduct) row.product = DecodingBusinessCataLog(item.metadata);
}

}  // namespace quendal::older_to_android
