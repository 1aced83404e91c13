#pragma once

#include <cstdint>
#include <string>

#include "common/Bytes.h"

namespace quendal::older_to_android {

// `messages.media_wa_type`. An iOS type that has no counterpart keeps its own number.
enum AndroidType : int32_t {
  kAnText = 0,  // Also a link and a system message.
  kAnImage = 1,
  kAnAudio = 2,
  kAnVideo = 3,
  kAnCard = 4,
  kAnLocation = 5,
  kAnDocument = 9,
  kAnMissedCall = 10,
  kAnWaiting = 11,
  kAnGif = 13,
  kAnCards = 14,
  kAnDeleted = 15,
  kAnLiveLocation = 16,
  kAnSticker = 20,
  kAnProduct = 23,
};

// The message that a reply answers.
struct Quote {
  std::string key_id;  // Empty for a message that is no reply.
  std::string jid;     // Where to look first.
};

struct Product {
  std::string id;
  std::string title;
  std::string description;
  std::string currency_code;
  int64_t amount_1000 = 0;
  int64_t image_count = 0;
  std::string business_owner_jid;
};

// A row of `messages`, and what the rows beside it are made from.
struct AndroidMessage {
  std::string key_remote_jid;
  int32_t key_from_me = 0;
  std::string key_id;
  int32_t status = 0;
  int32_t needs_push = 0;
  std::string data;
  int64_t timestamp = 0;  // Milliseconds since 1970. Also the times of receipt.
  int64_t send_timestamp = 0;
  std::string remote_resource;  // The sender, or whom an event is about.
  int32_t recipient_count = 0;
  std::string mentioned_jids;
  int32_t starred = 0;
  bool forwarded = false;

  int32_t media_wa_type = kAnText;
  int64_t media_size = 0;  // For kAnText, the action of a system message.
  std::string media_url;
  std::string media_mime_type;
  std::string media_name;
  std::string media_hash;
  std::string media_caption;
  int32_t media_duration = 0;
  int32_t origin = 0;
  double latitude = 0;
  double longitude = 0;
  Bytes thumb_image;  // Despite its name, a Java record.
  Bytes raw_data;     // The thumbnail, or the cards of kAnCards.

  std::string device_path;  // Of its file, below the media root. Empty when it has none.
  bool video_call = false;
  Quote quote;
  Product product;
};

}  // namespace quendal::older_to_android
