#pragma once

#include <json/json.h>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// The Android path of an attachment ends in its message's id. When "naver_line" is replaced by one
// in which the messages have other ids, this rewrites an attachment map to match, finding each
// message again by its server id. Both databases are only read.
class LineAttachmentUpdater {
 public:
  // An entry's Android path is under the first of these names that the first entry has.
  static constexpr std::array kAndroidPathJsonKeys = {"android_path", "an_device_path"};

  LineAttachmentUpdater(std::string_view input_json_path, std::string_view output_json_path,
                        std::string_view old_db_path, std::string_view new_db_path);

  // Creates the output's folder, loads the map, a list of entries or an object with a "list", and
  // opens the databases. Returns 0, 1300, 1302, 1312, 1318 or 1319, or 1303, before it reads or
  // makes anything, when the output is the map, a database or one of its journals, by any name,
  // there or not.
  [[nodiscard]] int Init();

  // Writes the new map; call it once, after Init has returned 0. An entry is removed when the old
  // database has no server id for it, or only one made up on the phone, and stays as it is when the
  // new one lacks its message.
  // Returns 0, 1304, 1305 or 1307 (with nothing written), or 1317.
  [[nodiscard]] int Update();

 private:
  // The files that the output must not be.
  std::vector<std::string> _Inputs() const;
  int _ChoosePathKey(const Json::Value& first_entry);
  // `new_ids` holds the new id of each message renumbered so far.
  int _UpdateEntry(Json::Value& entry, std::unordered_map<int, int64_t>& new_ids, bool& keep);

  // Each leaves its result alone when there is no such message.
  int _GetServerIdFromOldDB(int id, std::string& server_id);
  int _GetAttachmentIDFromNewDB(const std::string& server_id, int64_t& id);

  const std::string input_json_path_;
  const std::string output_json_path_;
  const std::string old_db_path_;
  const std::string new_db_path_;
  SQLite3Wrapper old_db_;
  SQLite3Wrapper new_db_;
  PreparedQuery query_server_id_stmt_;
  PreparedQuery query_id_stmt_;
  Json::Value root_;
  Json::Value* list_ = nullptr;  // Within `root_`.
  std::string path_key_;
};

}  // namespace quendal
