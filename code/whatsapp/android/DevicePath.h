#pragma once

#include <string>
#include <string_view>

#include "whatsapp/model/MessageKinds.h"

namespace quendal {

// What decides where a media file of the iOS app goes on an Android device.
struct IosMediaFile {
  MediaType type = kMediaUnknown;
  std::string_view local_path;  // In the iOS app's folder.
  std::string_view hash;        // Names a sticker.
  std::string_view month;       // Of the message, "YYYYMM".
  bool sent = false;
};

// The file's path below the Android app's media root, "Media/WhatsApp Video/Sent/<SHA-1>.mp4" for
// instance. Empty for a file without a local path, which was never downloaded.
std::string MakeMediaDestFullpath(const IosMediaFile& file, bool is_business);

}  // namespace quendal
