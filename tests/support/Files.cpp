#include "tests/support/Files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Log.h"
#include "platform/QnLogSDK.h"

namespace quendal::test {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

void PutFile(const std::string& path, std::string_view content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::map<std::string, size_t> Snapshot(const std::string& folder) {
  std::map<std::string, size_t> digests;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    digests[entry.path().lexically_relative(folder)] =
        entry.is_regular_file() ? std::hash<std::string>{}(ReadFile(entry.path())) : 0;
  }
  return digests;
}

std::map<std::string, std::pair<size_t, int64_t>> Stamps(const std::string& folder) {
  std::map<std::string, std::pair<size_t, int64_t>> stamps;
  for (auto& [path, digest] : Snapshot(folder)) {
    const fs::path entry = fs::path(folder) / path;
    // A folder's own time changes whenever SQLite creates and removes a journal in it.
    const int64_t time =
        fs::is_regular_file(entry) ? fs::last_write_time(entry).time_since_epoch().count() : 0;
    stamps[path] = {digest, time};
  }
  return stamps;
}

CapturedLog::CapturedLog() { InitLogEx("", kLogTag, (folder_ / "log").c_str()); }

CapturedLog::~CapturedLog() { InitLogEx("", kLogTag, nullptr); }

std::string CapturedLog::text() const { return ReadFile(folder_ / "log"); }

}  // namespace quendal::test
