#include "line/model/LineDataConverter.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/FileUtil.h"
#include "common/OwnFileStream.h"
#include "line/model/LinePaths.h"
#include "sqlite/DatabaseFile.h"

namespace quendal {
namespace {

// A database and its journals.
constexpr const char* kDatabaseFiles[] = {"", "-wal", "-shm", "-journal"};

}  // namespace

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

int LineDataConverter::ReplaceEarlierResult(std::span<const std::string> databases,
                                            std::span<const std::string> files) const {
  std::vector<std::string> written(files.begin(), files.end());
  written.push_back(attachment_json_path_);
  written.push_back(UnfinishedPath(attachment_json_path_));
  for (const std::string& database : databases) {
    for (const char* suffix : kDatabaseFiles) written.push_back(database + suffix);
  }
  for (const std::string& file : written) {
    if (IsFolder(file)) {
      return Fail(kErrorArgument, "{%s} is a folder, where the job writes a file: move it away",
                  file);
    }
  }
  for (const std::string& database : databases) RETURN_IF_ERROR(CheckJournals(database));
  RemoveOldFile(attachment_json_path_);
  if (CheckIsFileExist(attachment_json_path_)) {
    return Fail(kErrorWriteJson, "The earlier map {%s} cannot be removed", attachment_json_path_);
  }
  for (const std::string& database : databases) RemoveOldDatabase(database);
  return kOk;
}

void LineDataConverter::RemoveOldFile(const std::string& path) {
  if (IsFolder(path)) {
    LogWarning("{%s} is a folder, which is left as it is", path);
    return;
  }
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) LogWarning("Remove file {%s} failed, error message: {%s}", path, error.message());
}

void LineDataConverter::RemoveOldDatabase(const std::string& path) {
  for (const char* suffix : kDatabaseFiles) RemoveOldFile(path + suffix);
}

int LineDataConverter::WriteAttachmentMap(const std::function<int(std::ostream&)>& write,
                                          std::span<const std::string> databases) const {
  const auto system_error = [] { return std::generic_category().message(errno); };
  const std::string unfinished = UnfinishedPath(attachment_json_path_);
  OwnFileStream file(unfinished);
  if (!file.is_open()) {
    return Fail(kErrorWriteJson, "File {%s} open failed! Error message: {%s}", unfinished,
                system_error());
  }
  const int code = write(file);
  file.close();
  if (code != kOk) {
    RemoveOldFile(unfinished);
    return code;
  }
  std::error_code error;
  if (file && FinishFile(attachment_json_path_, error, databases)) return kOk;

  LogError("File {%s} write failed! Error message: {%s}", attachment_json_path_,
           error ? error.message() : system_error());
  RemoveOldFile(unfinished);
  return kErrorWriteJson;
}

}  // namespace quendal
