// The details that a history leaves open, made up alike for both platforms.

#pragma once

#include <string>
#include <string_view>

#include "samples/whatsapp/History.h"

namespace quendal::samples::whatsapp {

inline constexpr double kLatitude = 48.8583;
inline constexpr double kLongitude = 2.2945;
inline constexpr char kPlaceName[] = "Café du Parc";
inline constexpr int kCallSeconds = 75;

// The file that a message carries.
struct Attachment {
  std::string name;
  std::string_view android_folder;  // Follows the app's name: "WhatsApp Images".
  std::string_view mime_type;
  int seconds = 0;
  std::string bytes;
  std::string key;  // 32 bytes.
  std::string direct_path;
  std::string url;
};

// Nothing for a kind without a file.
std::optional<Attachment> AttachmentOf(const Message& message);

// Bytes that begin and end like a JPEG file and differ from message to message.
std::string ThumbnailOf(const Message& message);

std::string VCardFor(std::string_view name);
std::string_view NameInVCard(std::string_view card);

}  // namespace quendal::samples::whatsapp
