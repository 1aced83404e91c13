#include "line/model/LineDataConverter.h"

#include <cerrno>
#include <system_error>

#include "common/FileUtil.h"
#include "line/model/LinePaths.h"

namespace quendal {

LineDataConverter::LineDataConverter(LineData& data, const RestoreProgressManager& progress,
                                     std::string_view out_dir)
    : data_(data),
      progress_(progress),
      out_dir_(out_dir),
      attachment_json_path_(JoinPath(out_dir, kAttachmentJsonFileName)) {}

int LineDataConverter::CheckInited(const SQLite3Wrapper& msg_db, SourceLocation where) const {
  if (inited_) return kOk;
  LogWarning({"Converter not init, msg_db_ is {%s}", where}, msg_db.path);
  return kErrorNotInitialized;
}

void LineDataConverter::RemoveOldFile(const std::string& path) {
  std::error_code error;
  Remove(path, error);
  if (error) LogWarning("Remove file {%s} failed, error message: {%s}", path, error.message());
}

void LineDataConverter::RemoveOldDatabase(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) RemoveOldFile(path + suffix);
}

int LineDataConverter::WriteAttachmentMap(const std::function<void(std::ostream&)>& write) const {
  const auto system_error = [] { return std::generic_category().message(errno); };
  std::fstream file = OpenFileUtf8(attachment_json_path_, std::ios::out | std::ios::binary);
  if (!file.is_open()) {
    return Fail(kErrorWriteJson, "File {%s} open failed! Error message: {%s}",
                attachment_json_path_, system_error());
  }
  write(file);
  file.close();
  if (file) return kOk;

  LogError("File {%s} write failed! Error message: {%s}", attachment_json_path_, system_error());
  RemoveOldFile(attachment_json_path_);
  return kErrorWriteJson;
}

}  // namespace quendal
