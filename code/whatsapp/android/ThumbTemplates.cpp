#include "whatsapp/android/ThumbTemplates.h"

#include <utility>

#include "common/FileUtil.h"

namespace quendal {
namespace {

constexpr std::pair<const char*, const char*> kTemplateFiles[] = {
    {kBroadcastTemplate, "broadcast_info"},   {kMultcardTemplate, "multcard_info"},
    {kSystemTemplate, "system_message_info"}, {kUndownloadTemplate, "undownload_info"},
    {kMediaNewTemplate, "media_new_info"},
};

}  // namespace

std::unordered_map<std::string, Bytes> LoadThumbTemplates(std::string_view resource_folder) {
  std::unordered_map<std::string, Bytes> templates;
  for (const auto& [key, file] : kTemplateFiles) {
    templates[key] = ReadBinaryDataFromFile(JoinPath(resource_folder, file));
  }
  return templates;
}

}  // namespace quendal
