#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "line/model/LineDataParser.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Reads the database of the Android app, "naver_line" in the input folder. A cell counts only in
// the storage class that the app uses for it; any other reads as 0 or empty.
class AndroidLineDataParser final : public LineDataParser {
 public:
  using LineDataParser::LineDataParser;

  // Opens the database and counts its messages. 1308 when it is missing, 1300 when it is unusable.
  [[nodiscard]] int Init() override;

  // Reads all but the messages: the account, chats, contacts, groups and their members.
  [[nodiscard]] int Parse() override;

  // Reads the next page of messages into their chats, and adds the rows read, stored or not, to
  // `msg_offset`. Rooms, their members and senders who are no contacts are learnt on the way.
  [[nodiscard]] int ParseMsg();

  // How far the job is once `msg_offset` rows are read.
  double PagesPercent() const;

 private:
  // AndroidLineDataParser.cpp
  int _GetTotalMsgCount(uint64_t& count);
  int _GetAccountId();
  int _SearchAccountId(std::string_view sql, bool& found);
  int _GetChat();
  int _GetUser();
  int _GetGroup();
  int _GetGroupMember();
  LineData::ChatType _ConvertChatType(int64_t type, const LineData::Chat& chat) const;

  // AndroidLineReaderMessages.cpp
  void _AddMsg(const ResultRow& row);
  void _UpdateRoom(const LineData::Msg& msg);
  void _GetParseRoomUser(LineData::Group& room, std::string_view content, bool remove,
                         int64_t time);
  void _AddUser(LineData::User user);

  SQLite3Wrapper db_;
  int64_t last_rowid_ = std::numeric_limits<int64_t>::min();  // Of the message read last.
  int64_t highest_user_key_ = 0;
  int64_t highest_group_key_ = 0;
};

}  // namespace quendal
