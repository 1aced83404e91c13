#include "whatsapp/ios/IosMediaList.h"

#include <utility>

namespace quendal {
namespace {

constexpr int64_t kTypeFile = 0;
constexpr int64_t kTypeFolder = 1;

}  // namespace

void IosMediaList::Add(const File& file) {
  std::string path = double_slashes_ == kCollapseDoubleSlashes
                         ? StrUtil::Replace(file.ios_device_path, "//", "/")
                         : std::string(file.ios_device_path);
  AddFoldersOf(path);
  const auto [listed, is_new] = listed_.insert(std::move(path));
  if (is_new) WriteFile(*listed, file);
}

std::string IosMediaList::Finish() && {
  listed_ = StringSet();
  return std::move(json_).Finish();
}

void IosMediaList::AddFoldersOf(std::string_view path) {
  // When the innermost folder is listed, so are all above it.
  if (listed_.contains(path.substr(0, path.rfind('/')))) return;
  for (size_t end = path.find('/'); end != path.npos; end = path.find('/', end + 1)) {
    const std::string_view folder = path.substr(0, end);
    if (listed_.contains(folder)) continue;
    listed_.emplace(folder);
    WriteFolder(folder);
  }
}

void IosMediaList::WriteFolder(std::string_view path) {
  json_.Add({{"an_device_path", ""},
             {"ios_device_path", path},
             {"ios_domain", domain_},
             {"ios_type", kTypeFolder}});
}

void IosMediaList::WriteFile(std::string_view path, const File& file) {
  const JsonListWriter::Member target = {"ios_device_path", path};
  const JsonListWriter::Member domain = {"ios_domain", domain_};
  const JsonListWriter::Member type = {"ios_type", kTypeFile};
  if (!file.local_path.empty()) {
    json_.Add({target, domain, type, {"local_path", file.local_path}});
  } else if (!file.an_device_path.empty()) {
    json_.Add({{"an_device_path", file.an_device_path}, target, domain, type});
  } else {
    json_.Add({target, domain, type});
  }
}

}  // namespace quendal
