#include "line/ios/writer/BackupFileMap.h"

#include <map>
#include <utility>

#include "common/FileUtil.h"
#include "common/JsonListWriter.h"
#include "common/StringUtil.h"

namespace quendal::line {
namespace {

void Add(JsonListWriter& list, const AttachmentInfo& entry) {
  list.Add({{"android_path", entry.android_path},
            {"ios_domain", entry.ios_domain},
            {"ios_relative_path", entry.ios_relative_path},
            {"local_path", entry.local_path}});
}

void _GenFatherDirOfIosFile(JsonListWriter& list, const AttachmentInfo& file, StringSet& listed) {
  std::string folder = file.ios_relative_path;
  while (!folder.empty()) {
    folder = GetParentPath(folder);
    if (!listed.insert(folder).second) return;  // So are all above it.
    Add(list, {.ios_relative_path = folder, .ios_domain = file.ios_domain});
  }
}

}  // namespace

void WriteBackupFileMap(std::span<const AttachmentInfo> files, std::ostream& out) {
  JsonListWriter list(JsonStyle::kThreeSpaces);
  std::map<std::string_view, StringSet> folders_by_domain;
  for (const AttachmentInfo& file : files) {
    _GenFatherDirOfIosFile(list, file, folders_by_domain[file.ios_domain]);
    Add(list, file);
    out << list.Drain();
  }
  out << std::move(list).Finish();
}

}  // namespace quendal::line
