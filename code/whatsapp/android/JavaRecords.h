// The serialised Java objects that the older Android layout keeps in `messages.thumb_image` and
// `messages.raw_data`. A template (see ThumbTemplates.h) describes the classes; a builder splices
// the values in.
//
// A template that is too short, or a text of more than 65,535 bytes, is logged and gives no bytes.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Bytes.h"
#include "whatsapp/model/MessageKinds.h"

namespace quendal {

// The people whom an event concerns.
Bytes MakeJidsThumbImage(ByteView multcard_template, const std::vector<std::string>& jids);

// The cards of a message with several contacts. `count` is written as it is given.
Bytes MakeMultcardRawData(ByteView multcard_template, std::string_view vcards, int64_t count);

// The recipients of a broadcast list; no bytes without any.
Bytes MakeBroadcastThumbImage(ByteView broadcast_template, const std::vector<std::string>& jids);

// A changed phone number; no bytes for an empty text.
Bytes MakeChangeNumberThumbImage(std::string_view text);

// A media file that was never downloaded. `ios_media_key` is the blob as iOS stores it.
Bytes MakeUnDownloadThumbImage(ByteView undownload_template, ByteView ios_media_key);

inline constexpr std::string_view kVoiceNoteMimeType = "audio/ogg; codecs=opus";

struct DownloadedMedia {
  MediaType type = kMediaUnknown;
  std::string_view mime_type;
  std::string_view device_path;
  ByteView metadata;  // iOS's blob, which may begin with the file's path on the media server.
  int64_t file_size = 0;
  int64_t timestamp = 0;  // Milliseconds since 1970.
  double width = 0;
  double height = 0;
};

// A media file that is on the device. Each record gets a new random id.
Bytes MakeNewMediaDataThumbImage(ByteView media_new_template, const DownloadedMedia& media);

// Reads the varint at `position` and moves past it. When there is no whole one, returns false and
// leaves `position` at the end.
bool DecodeVarIntLittleEnd(ByteView data, size_t& position, uint64_t& value);

}  // namespace quendal
