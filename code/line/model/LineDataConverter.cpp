#include "line/model/LineDataConverter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <tuple>
#include <vector>

#include "common/FileUtil.h"
#include "common/OwnFileStream.h"
#include "common/StringUtil.h"
#include "line/model/LinePaths.h"
#include "sqlite/DatabaseFile.h"

namespace quendal {
namespace {

// A database and its journals.
constexpr const char* kDatabaseFiles[] = {"", "-wal", "-shm", "-journal"};

// Where a file of the earlier result waits while the new result takes its name.
std::string Aside(std::string_view path) { return Concat(path, ".earlier"); }

std::string SystemError() { return std::generic_category().message(errno); }

bool Move(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  LogError("Can not move file:(%s) to (%s): %s", from, to, SystemError());
  return false;
}

bool RemoveAll(std::span<const std::string> databases) {
  return std::ranges::all_of(databases,
                             [](const std::string& path) { return RemoveDatabase(path); });
}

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

int LineDataConverter::StartResult(std::span<const std::string> databases,
                                   std::span<const std::string> files) const {
  const std::string& map = attachment_json_path_;
  std::vector<std::string> written(files.begin(), files.end());
  for (const std::string& file : {map, UnfinishedPath(map), Aside(map)}) written.push_back(file);
  for (const std::string& database : databases) {
    for (const char* suffix : kDatabaseFiles) {
      written.push_back(database + suffix);
      written.push_back(UnfinishedPath(database) + suffix);
    }
    written.push_back(Aside(database));
  }
  for (const std::string& file : written) {
    if (IsFolder(file)) {
      return Fail(kErrorArgument, "{%s} is a folder, where the job writes a file: move it away",
                  file);
    }
  }
  // Nothing is moved or removed while a link stands at a journal's name.
  for (const std::string& database : databases) {
    RETURN_IF_ERROR(CheckJournals(database));
    RETURN_IF_ERROR(CheckJournals(UnfinishedPath(database)));
  }

  // A run killed while the earlier result stood aside left no result at all.
  if (!IsRegularFile(map) && IsRegularFile(Aside(map)) && !PutBackEarlier(databases)) {
    return SetAsideEarlier(kErrorOpenDatabase);
  }
  // What stands aside now is older than the result, or no part of one.
  for (const std::string& aside : AsideNames(databases)) {
    if (!RemoveDatabase(aside)) {
      return Fail(kErrorOpenDatabase, "{%s}, which an earlier run set aside, cannot be removed",
                  aside);
    }
  }
  for (const std::string& database : databases) RETURN_IF_ERROR(StartDatabase(database));
  return kOk;
}

int LineDataConverter::FinishResult(const std::function<int(std::ostream&)>& write,
                                    std::span<const std::string> databases) const {
  const std::string& map = attachment_json_path_;
  RETURN_IF_ERROR(WriteUnfinishedMap(write));
  const bool has_earlier = IsRegularFile(map);
  if (has_earlier && !Move(map, Aside(map))) {
    std::ignore = RemoveFile(UnfinishedPath(map));
    return KeptEarlier(kErrorWriteJson);
  }
  const int code = NameResult(databases, has_earlier);
  if (code == kOk) {
    if (has_earlier && !RemoveAll(AsideNames(databases))) {
      LogWarning(
          "The earlier result's files in {%s}, set aside under their names with \".earlier\" "
          "appended, cannot be removed",
          out_dir_);
    }
    return kOk;
  }
  std::ignore = RemoveFile(UnfinishedPath(map));
  if (!has_earlier) return code;
  return PutBackEarlier(databases) ? KeptEarlier(code) : SetAsideEarlier(code);
}

int LineDataConverter::WriteUnfinishedMap(const std::function<int(std::ostream&)>& write) const {
  const std::string unfinished = UnfinishedPath(attachment_json_path_);
  OwnFileStream file(unfinished);
  if (!file.is_open()) {
    return Fail(kErrorWriteJson, "File {%s} open failed! Error message: {%s}", unfinished,
                SystemError());
  }
  int code = write(file);
  file.close();
  if (code == kOk && file) return kOk;
  if (code == kOk) {
    code = Fail(kErrorWriteJson, "File {%s} write failed! Error message: {%s}", unfinished,
                SystemError());
  }
  std::ignore = RemoveFile(unfinished);
  return code;
}

// The map goes aside first and comes back last, so that no result stands while the databases
// change: those of two runs are never taken for one. An empty file aside marks a database that the
// earlier result lacked.
int LineDataConverter::NameResult(std::span<const std::string> databases, bool has_earlier) const {
  for (const std::string& database : databases) {
    const std::string aside = Aside(database);
    if (!has_earlier || (IsRegularFile(database) ? Move(database, aside) : Touch(aside))) continue;
    return Fail(kErrorWriteJson, "{%s} cannot be set aside as {%s}: %s", database, aside,
                SystemError());
  }
  for (const std::string& database : databases) {
    if (IsRegularFile(UnfinishedPath(database))) {
      RETURN_IF_ERROR(FinishDatabase(database));
    } else if (!RemoveDatabase(database)) {
      return Fail(kErrorExecute, "{%s}, which this run did not write, cannot be removed", database);
    }
  }
  std::error_code error;
  if (FinishFile(attachment_json_path_, error)) return kOk;
  return Fail(kErrorWriteJson, "File {%s} write failed! Error message: {%s}", attachment_json_path_,
              error.message());
}

// A database with nothing aside had not been set aside yet, and is the earlier result's own.
bool LineDataConverter::PutBackEarlier(std::span<const std::string> databases) const {
  for (const std::string& database : databases) {
    const std::string aside = Aside(database);
    if (HoldsData(aside)) {
      if (!Move(aside, database)) return false;
    } else if (IsRegularFile(aside) && !(RemoveDatabase(database) && RemoveFile(aside))) {
      LogError("Can not remove file:(%s)", database);
      return false;
    }
  }
  return Move(Aside(attachment_json_path_), attachment_json_path_);
}

std::vector<std::string> LineDataConverter::AsideNames(
    std::span<const std::string> databases) const {
  std::vector<std::string> names = {Aside(attachment_json_path_)};
  for (const std::string& database : databases) names.push_back(Aside(database));
  return names;
}

int LineDataConverter::KeptEarlier(int code) const {
  LogError("The earlier result in {%s} is as it was: the new one could not take its place",
           out_dir_);
  return code;
}

int LineDataConverter::SetAsideEarlier(int code) const {
  LogError(
      "The earlier result in {%s} is set aside under its names with \".earlier\" appended: the new "
      "one could not take its place, nor the earlier one its names again",
      out_dir_);
  return code;
}

}  // namespace quendal
