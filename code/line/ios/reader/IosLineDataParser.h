#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "line/model/LineDataParser.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Reads the whole LINE history of an iOS backup in the two-level layout. It never looks at the stop
// flag.
class IosLineDataParser final : public LineDataParser {
 public:
  using LineDataParser::LineDataParser;

  // Opens the two stores of the account that LINE's preferences name, each with the backup's own
  // "-wal" of it, which holds the newest rows of a phone that had not checkpointed. 1308 without a
  // Manifest.db, 1307 when that does not list the preferences or a store, 1300 when a listed store
  // is not there.
  [[nodiscard]] int Init() override;

  // Reads chats, users, messages and groups. Returns 0, 1304 or 1307.
  [[nodiscard]] int Parse() override;

  static LineData::ChatType _ConvertChatType(int64_t ios_type);
  static LineData::MsgStatusType _ConvertMsgStatusType(int64_t send_status);

  // Seconds since 2001 as whole milliseconds since 1970, or as whole seconds.
  static int64_t _ConvertUnixTimestampToAn(double ios_seconds, bool in_seconds = false);

 private:
  using MidByKey = std::unordered_map<int64_t, std::string>;

  // A store in the backup, and its own "-wal", which is empty when the backup keeps none.
  struct StoreFiles {
    std::string path;
    std::string wal;
  };

  int _GetLineDbPath(StoreFiles& line_db, StoreFiles& group_db);
  int _FindFile(SQLite3Wrapper& manifest, std::string_view relative_path, std::string& path) const;

  // IosLineReaderTables.cpp
  int _GetChat();
  int _GetUser();
  int _GetMessage();
  int _GetGroup();
  LineData::Msg _ReadMessage(const ResultRow& row, const std::string& chat_id);
  void _UpdateChatLastMsgInfo(const LineData::Msg& msg);

  SQLite3Wrapper line_db_;
  SQLite3Wrapper group_db_;
  MidByKey chat_mid_by_pk_;
  MidByKey user_mid_by_pk_;
  std::unordered_set<int64_t> one_to_one_chats_;  // By key. The model takes rooms for such.
};

}  // namespace quendal
