#include "line/jobs/LineAttachmentUpdater.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "line/model/LineKinds.h"

namespace quendal {
namespace {

// The first number in the file's name: 12 for ".../12.thumb" and ".../voice_12.aac". 0 for none.
int _GetAttachmentID(std::string_view path) {
  if (!Contains(path, "/")) return 0;
  const std::string_view name = GetFileName(path);
  const size_t first_digit = std::min(name.find_first_of("0123456789"), name.size());
  int id = 0;
  std::from_chars(name.data() + first_digit, name.data() + name.size(), id);
  return id;
}

std::string WithNewId(std::string_view path, int old_id, int64_t new_id) {
  return StrUtil::Replace(path, std::to_string(old_id), std::to_string(new_id),
                          path.rfind('/') + 1);
}

// Reads the one cell that a lookup gives. Finding nothing is logged, but is no failure.
int LookUp(PreparedQuery& query, Value key, const char* key_name, const SQLite3Wrapper& db,
           const auto& read, SourceLocation where = SourceLocation::current()) {
  bool found = false;
  const int code = query.FirstRow({key}, [&](const ResultRow& row) {
    read(row.at(0));
    found = true;
  });
  if (code == kErrorBind) {
    LogError({"Sqlite error message:{%s} !!! Bind %s failed!", where}, db.ErrorMessage(), key_name);
  } else if (!found) {
    LogError({"Sqlite error message:{%s} !!! Query server id failed!", where}, db.ErrorMessage());
  }
  return code;
}

int CreateFolderOf(const std::string& file) {
  const std::string folder = GetParentPath(file, '/');
  // A bare file name lies in the current folder.
  if (folder.empty() || CheckIsFileExist(folder)) return kOk;
  std::error_code error;
  Mkdir(folder, error);
  if (!error) return kOk;
  return Fail(kErrorCreateFolder, "Fail to create dir {%s}, error message: %s", folder,
              error.message());
}

}  // namespace

LineAttachmentUpdater::LineAttachmentUpdater(std::string_view input_json_path,
                                             std::string_view output_json_path,
                                             std::string_view old_db_path,
                                             std::string_view new_db_path)
    : input_json_path_(input_json_path),
      output_json_path_(output_json_path),
      old_db_path_(old_db_path),
      new_db_path_(new_db_path),
      query_server_id_stmt_(old_db_, "select server_id from chat_history where id = ?"),
      query_id_stmt_(new_db_, "select id from chat_history where server_id = ?") {}

int LineAttachmentUpdater::Init() {
  for (const std::string& input : _Inputs()) {
    if (NamesOneFile(output_json_path_, input)) {
      return Fail(kErrorArgument, "Output json {%s} is the input file {%s}, which it would replace",
                  output_json_path_, input);
    }
  }
  RETURN_IF_ERROR(CreateFolderOf(output_json_path_));
  if (std::string error; !JsonUtil::ParseJsonFile(input_json_path_, root_, error)) {
    return Fail(kErrorParseJson, "Json file parse failed! Error message: {%s}", error);
  }
  list_ = root_.isObject() ? &root_["list"] : &root_;
  if (!list_->isArray() || list_->empty()) {
    return Fail(kErrorJsonEmpty, "Json is not a array or empty! Json size: {%d}", list_->size());
  }
  RETURN_IF_ERROR(_ChoosePathKey(*list_->begin()));
  RETURN_IF_ERROR(old_db_.OpenSource(old_db_path_, /*role=*/""));
  return new_db_.OpenSource(new_db_path_, /*role=*/"");
}

std::vector<std::string> LineAttachmentUpdater::_Inputs() const {
  // The map would take the place of what it was made from. Written under the name of a database's
  // journal, it would be taken for that journal, so those names are refused even when unused.
  std::vector<std::string> inputs = {input_json_path_};
  for (const std::string& database : {old_db_path_, new_db_path_}) {
    inputs.push_back(database);
    // SQLite keeps the journals beside the file that a link to the database leads to.
    for (const std::string& beside : {database, WhereWritten(database)}) {
      inputs.push_back(Concat(beside, kWalSuffix));
      inputs.push_back(Concat(beside, kJournalSuffix));
    }
  }
  return inputs;
}

int LineAttachmentUpdater::_ChoosePathKey(const Json::Value& first_entry) {
  const auto key = std::ranges::find_if(kAndroidPathJsonKeys, [&](const char* name) {
    return JsonUtil::Member(first_entry, name).isString();
  });
  if (key == kAndroidPathJsonKeys.end()) {
    const auto names =
        first_entry.isObject() ? first_entry.getMemberNames() : std::vector<std::string>();
    return Fail(kErrorJsonKey,
                "Input json keys is not have android attachment path, input json keys: {%s}",
                StrUtil::Join(names, ", "));
  }
  path_key_ = *key;
  return kOk;
}

int LineAttachmentUpdater::Update() {
  Json::Value kept(Json::arrayValue);
  std::unordered_map<int, int64_t> new_ids;  // A message's thumbnail follows its file.
  for (Json::Value& entry : *list_) {
    bool keep = true;
    RETURN_IF_ERROR(_UpdateEntry(entry, new_ids, keep));
    if (keep) kept.append(std::move(entry));
  }
  LogAt(kLogInfo,
        "Total attachment count is {%u}, after update attachment count is {%u}, can't found server "
        "id attachment count is {%u}",
        list_->size(), kept.size(), list_->size() - kept.size());
  *list_ = std::move(kept);

  if (JsonUtil::Dump(root_, output_json_path_)) return kOk;
  return Fail(kErrorWriteJson, "File {%s} write failed!", output_json_path_);
}

int LineAttachmentUpdater::_UpdateEntry(Json::Value& entry,
                                        std::unordered_map<int, int64_t>& new_ids, bool& keep) {
  const std::string path = JsonUtil::Text(JsonUtil::Member(entry, path_key_));
  const int old_id = _GetAttachmentID(path);
  if (old_id == 0) return kOk;
  if (const auto known = new_ids.find(old_id); known != new_ids.end()) {
    entry[path_key_] = WithNewId(path, old_id, known->second);
    return kOk;
  }

  std::string server_id;
  RETURN_IF_ERROR(_GetServerIdFromOldDB(old_id, server_id));
  // Made up from the row id, so in the new database it would name whatever message has that id.
  keep = !server_id.empty() && !line::IsMadeUpServerId(server_id);
  if (!keep) return kOk;

  int64_t new_id = 0;
  RETURN_IF_ERROR(_GetAttachmentIDFromNewDB(server_id, new_id));
  if (new_id <= 0 || new_id == old_id) return kOk;
  new_ids.emplace(old_id, new_id);
  entry[path_key_] = WithNewId(path, old_id, new_id);
  return kOk;
}

int LineAttachmentUpdater::_GetServerIdFromOldDB(int id, std::string& server_id) {
  return LookUp(query_server_id_stmt_, id, "attachment id", old_db_,
                [&](Value cell) { server_id = cell.AsText(); });
}

int LineAttachmentUpdater::_GetAttachmentIDFromNewDB(const std::string& server_id, int64_t& id) {
  return LookUp(query_id_stmt_, server_id, "server id", new_db_,
                [&](Value cell) { id = cell.AsInt(); });
}

}  // namespace quendal
