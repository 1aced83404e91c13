// The media part of a message. Its `metadata` stays empty: the iOS writer builds its own.

#include "whatsapp/android/reader/AndroidKinds.h"
#include "whatsapp/android/reader/MediaBlobs.h"
#include "whatsapp/android/reader/Thumbnails.h"
#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"
#include "whatsapp/model/MediaPath.h"

namespace quendal {
namespace {

bool IsViewOnce(MediaType type) { return type == kMediaAnType42 || type == kMediaAnType43; }

bool ShowsCaption(MediaType type) {
  return type == kMediaImage || type == kMediaVideo || type == kMediaGif;
}

bool HasLinkPreview(const WhatsappMsg& message) {
  const WhatsappMedia& media = message.media;
  return message.kind == kMsgText &&
         !(media.media_url.empty() && media.title.empty() && media.author_name.empty());
}

void ReadLegacyColumns(const ResultRow& row, WhatsappMedia& media) {
  media.file_size = row["media_size"].Int();
  media.latitude = row["latitude"].Real();
  media.longitude = row["longitude"].Real();
  media.movie_duration = row["media_duration"].Int();
  media.media_origin = row["origin"].Int();
  media.vcard_string = row["media_mime_type"].TextView();
  media.vcard_name = row["media_hash"].TextView();
  media.media_url = row["media_url"].TextView();
  media.title = row["media_caption"].TextView();
  media.author_name = row["media_name"].TextView();
}

void TakeIfGiven(Value text, std::string& field) {
  if (!text.TextView().empty()) field = text.TextView();
}

// Some versions of the app store an event's times as text.
void TakeIfGiven(Value time, int64_t& field) {
  if (time.AsInt() > 0) field = time.AsInt();
}

}  // namespace

int WhatsappAnParserAlgorithm::_GetAnMediaInfoFromMsgs(WhatsappMsg& message, const ResultRow& row) {
  WhatsappMedia& media = message.media;
  ReadLegacyColumns(row, media);
  if (ShowsCaption(media.media_type) && message.text.empty()) message.text = media.title;

  const ByteView thumb_image = row["thumb_image"].BlobView();
  if (IsFileMedia(media.media_type)) {
    media.file_path = FindMediaFilePath(thumb_image);
    media.media_key = MediaKeyBlob(FindMediaKey(thumb_image));
    _DealMediaPath(message);
  }
  if (media.media_type == kMediaContact) media.vcard = row["data"].TextView();
  if (media.media_type == kMediaContactArray) media.contacts_raw = row["raw_data"].Blob();
  if (media.media_type == kMediaEvent) return ReadEvent(message);
  return HasLinkPreview(message) ? _GetIOSMsgTextMsgMediaInfo(message, thumb_image) : kOk;
}

int WhatsappAnParserAlgorithm::_GetAnMediaInfoFromMsg(WhatsappMsg& message, const ResultRow& row) {
  WhatsappMedia& media = message.media;
  media.row_id = message.row_id;
  if (!row["media_row_id"].IsNull()) _GetAnMediaInfoFromMsgMedia(message, row);
  RETURN_IF_ERROR(ReadDetailsOfType(message));
  if (HasLinkPreview(message)) RETURN_IF_ERROR(_GetAnMediaInfoFromMsgThumbnail(message));

  if (media.media_type == kMediaAudio) {
    media.media_local_path = IosPathOfAudio(media.file_path, message.chat_jid);
  } else {
    _DealMediaPath(message);
  }
  return kOk;
}

void WhatsappAnParserAlgorithm::_GetAnMediaInfoFromMsgMedia(WhatsappMsg& message,
                                                            const ResultRow& row) {
  WhatsappMedia& media = message.media;
  media.file_path = row["file_path"].TextView();
  media.file_size = row["file_length"].Int();
  media.movie_duration = row["media_duration"].Int();
  media.vcard_string = row["mime_type"].TextView();
  media.vcard_name = row["file_hash"].TextView();
  media.media_url = row["message_url"].TextView();
  if (IsFileMedia(media.media_type) || IsViewOnce(media.media_type)) {
    media.media_key = MediaKeyBlob(row["media_key"].BlobView());
  }

  media.author_name = row["media_name"].TextView();
  if (media.author_name.empty()) {
    const auto old_name = side_.old_names.find(message.row_id);
    if (old_name != side_.old_names.end()) media.author_name = old_name->second;
  }
  media.title = media.author_name.empty() ? message.text : media.author_name;
}

int WhatsappAnParserAlgorithm::ReadDetailsOfType(WhatsappMsg& message) {
  WhatsappMedia& media = message.media;
  switch (media.media_type) {
    case kMediaContact:
      message.text = media.vcard = side_.contact_cards[message.row_id];
      return kOk;
    case kMediaContactArray:
      media.contacts_raw = ToBytes(side_.contact_cards[message.row_id]);
      return kOk;
    case kMediaLocation:
    case kMediaLiveLocation:
      return _GetAnMediaInfoFromMsgLocation(message);
    case kMediaAnType42:
    case kMediaAnType43:
      return _GetOnceMessageMedia(message);
    case kMediaCall:
      return _GetAnCallInfoFromCallTable(message);
    case kMediaEvent:
      return ReadEvent(message);
    default:
      return kOk;
  }
}

int WhatsappAnParserAlgorithm::ReadEvent(WhatsappMsg& message) {
  WhatsappMedia& media = message.media;
  return side_.event.FirstRow({message.row_id}, [&](const ResultRow& row) {
    TakeIfGiven(row["name"], media.author_name);
    TakeIfGiven(row["description"], media.title);
    TakeIfGiven(row["join_link"], media.media_url);
    TakeIfGiven(row["start_time"], media.media_url_date);
    TakeIfGiven(row["end_time"], media.movie_duration);
  });
}

int WhatsappAnParserAlgorithm::_GetAnMediaInfoFromMsgLocation(WhatsappMsg& message) {
  WhatsappMedia& media = message.media;
  return side_.location.FirstRow({message.row_id}, [&](const ResultRow& row) {
    media.latitude = row["latitude"].Real();
    media.longitude = row["longitude"].Real();
    if (media.media_type == kMediaLiveLocation) return;
    media.author_name = Concat(row["place_name"].TextView(), "\n", row["place_address"].TextView());
    media.media_url = row["url"].TextView();
  });
}

int WhatsappAnParserAlgorithm::_GetOnceMessageMedia(WhatsappMsg& message) {
  return AllowMissingTable(side_.view_once.FirstRow({message.row_id}, [&](const ResultRow& row) {
    message.view_once = row["state"].Int() == 1;
  }));
}

int WhatsappAnParserAlgorithm::_GetAnMediaInfoFromMsgThumbnail(const WhatsappMsg& message) {
  return side_.thumbnail.FirstRow({message.row_id}, [&](const ResultRow& row) {
    return _GetIOSMsgTextMsgMediaInfo(message, row["thumbnail"].BlobView());
  });
}

// Saves the picture of a link preview, if it has one.
int WhatsappAnParserAlgorithm::_GetIOSMsgTextMsgMediaInfo(const WhatsappMsg& message,
                                                          ByteView thumbnail) {
  const ByteView picture = FindJpeg(thumbnail);
  if (picture.empty()) return kOk;
  return SavePreviewThumbnail(model_, picture, IdentityOf(message));
}

// Gives a media file its place on iOS, and moves its thumbnail beside it.
void WhatsappAnParserAlgorithm::_DealMediaPath(WhatsappMsg& message) {
  WhatsappMedia& media = message.media;
  if (media.file_path.empty()) return;
  const auto chat = model_.GetChatInfo(message.chat_jid, /*log_missing=*/false);
  if (chat == nullptr || !chat->valid) return;

  media.media_local_path = MediaAnDevPathToIOSDevPath(media.file_path, message.chat_jid);
  if (auto* thumbnail = model_.media_files_.Find(IdentityOf(message))) {
    thumbnail->ios_device_path = ThumbnailPathOfMedia(media.media_local_path);
  }
}

}  // namespace quendal
