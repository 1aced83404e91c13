#include "common/LogFolder.h"

#include <algorithm>
#include <utility>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "platform/QnLogSDK.h"

namespace quendal {
namespace {

std::string s_log_folder;

}  // namespace

void KeepLogFolder(std::string folder) { s_log_folder = std::move(folder); }

bool LogLiesIn(const ReadFolders& read) {
  const bool lies_in = !s_log_folder.empty() && std::ranges::any_of(read, [](const char* source) {
    return !IsMissing(source) && !ReadFolderHolding(s_log_folder, source).empty();
  });
  if (!lies_in) AllowLogFile();
  return lies_in;
}

}  // namespace quendal
