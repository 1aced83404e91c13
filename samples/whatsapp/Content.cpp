#include "samples/whatsapp/Content.h"

#include <algorithm>

namespace quendal::samples::whatsapp {
namespace {

struct FileType {
  Kind kind;
  const char* extension;
  const char* android_folder;
  const char* mime_type;
  int seconds = 0;
};

constexpr FileType kFileTypes[] = {
    {Kind::kImage, ".jpg", "Images", "image/jpeg"},
    {Kind::kAudio, ".opus", "Voice Notes", "audio/ogg; codecs=opus", 7},
    {Kind::kVideo, ".mp4", "Video", "video/mp4", 21},
    {Kind::kDocument, ".pdf", "Documents", "application/pdf"},
    {Kind::kSticker, ".webp", "Stickers", "image/webp"},
};

constexpr size_t kMediaKeySize = 32;
constexpr std::string_view kNameLine = "\nFN:";

}  // namespace

std::optional<Attachment> AttachmentOf(const Message& message) {
  const FileType* type = std::ranges::find(kFileTypes, message.kind, &FileType::kind);
  if (type == std::end(kFileTypes)) return std::nullopt;

  Attachment file{.name = message.key_id + type->extension,
                  .android_folder = type->android_folder,
                  .mime_type = type->mime_type,
                  .seconds = type->seconds,
                  .bytes = "file of " + message.key_id,
                  .key = message.key_id,
                  .direct_path = "/v/t62/" + message.key_id + ".enc"};
  file.key.resize(kMediaKeySize, 'k');
  file.url = "https://media.example" + file.direct_path;
  return file;
}

std::string ThumbnailOf(const Message& message) {
  return "\xFF\xD8\xFF\xE0thumbnail of " + message.key_id + "\xFF\xD9";
}

std::string VCardFor(std::string_view name) {
  std::string card = "BEGIN:VCARD\nVERSION:3.0";
  return card.append(kNameLine).append(name) + "\nTEL;type=CELL:+1 555 0199\nEND:VCARD";
}

std::string_view NameInVCard(std::string_view card) {
  const size_t line = card.find(kNameLine);
  if (line == std::string_view::npos) return {};
  card.remove_prefix(line + kNameLine.size());
  return card.substr(0, card.find('\n'));
}

}  // namespace quendal::samples::whatsapp
