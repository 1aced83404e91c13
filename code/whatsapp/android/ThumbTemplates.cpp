#include "whatsapp/android/ThumbTemplates.h"

#include <utility>

#include "common/FileUtil.h"
#include "common/Log.h"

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

int RequireThumbTemplates(std::string_view resource_folder) {
  for (const auto& [key, file] : kTemplateFiles) {
    // It is loaded, but no record is built from it.
    if (std::string_view(key) == kSystemTemplate) continue;
    const std::string path = JoinPath(resource_folder, file);
    if (IsRegularFile(path) && HoldsData(path)) continue;
    return Fail(kErrorArgument,
                "The resource folder {%s} lacks the template {%s}: give the folder of templates "
                "that comes with the library",
                resource_folder, file);
  }
  return kOk;
}

}  // namespace quendal
