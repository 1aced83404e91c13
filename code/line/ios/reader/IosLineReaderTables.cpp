// The four tables that the iOS reader reads.

#include <iterator>
#include <string>
#include <tuple>
#include <utility>

#include "line/ios/reader/IosLineDataParser.h"
#include "line/ios/reader/MessageParameter.h"
#include "line/model/LineKinds.h"

namespace quendal {
namespace {

using line::Int32;

constexpr double kPercentBeforeMessages = 8;
constexpr double kPercentForMessages = 24;

struct MessageSummary {
  int64_t count = 0;
  std::string newest_time;
};

// A TIMESTAMP column stores whole seconds as an integer.
int64_t Milliseconds(Value date) {
  const double seconds = date.IsInt() ? date.AsReal() : date.Real();
  return IosLineDataParser::_ConvertUnixTimestampToAn(seconds);
}

std::string DisplayTime(int64_t timestamp) {
  return std::to_string(line::WithoutSentOffset(timestamp));
}

// Some stores leave ZTYPE empty; the mid then tells the kind.
int64_t ChatType(const ResultRow& row) {
  const Value type = row["ZTYPE"];
  return type.IsNull() ? line::IosChatTypeOfMid(row["ZMID"].TextView()) : type.Int();
}

// Empty for a key that has no row.
const std::string& MidOf(const auto& mid_by_key, Value key) {
  static const std::string kNone;
  const auto found = mid_by_key.find(key.Int());
  return found != mid_by_key.end() ? found->second : kNone;
}

int SummarizeMessages(SQLite3Wrapper& db, std::unordered_map<int64_t, MessageSummary>& by_chat) {
  return db.ForEachRow(
      "SELECT ZCHAT, count(Z_PK), max(ZTIMESTAMP) FROM ZMESSAGE "
      "WHERE ZCHAT IS NOT NULL AND ZCHAT != 0 GROUP BY ZCHAT",
      [&](const ResultRow& row) {
        const Value newest = row.at(2);
        by_chat[row.at(0).AsInt()] = {row.at(1).Int(),
                                      newest.IsInt() ? DisplayTime(newest.Int()) : newest.AsText()};
      });
}

}  // namespace

int IosLineDataParser::_GetChat() {
  std::unordered_map<int64_t, MessageSummary> summaries;
  RETURN_IF_ERROR(SummarizeMessages(line_db_, summaries));

  return line_db_.ForEachRow("select * from ZCHAT", [&](const ResultRow& row) {
    const int64_t key = row["Z_PK"].Int();
    const MessageSummary& messages = summaries[key];
    chat_mid_by_pk_[key] = row["ZMID"].Text();
    const int64_t type = ChatType(row);
    if (type == line::kIosChatSingle) one_to_one_chats_.insert(key);
    data_.InsertChatInfo({
        .is_archived = row["ZLIVE"].Int() != 0,
        .is_notification = row["ZALERT"].Int() != 0,
        .message_count = static_cast<int32_t>(messages.count),
        .read_message_count = static_cast<int32_t>(messages.count - Int32(row["ZUNREAD"])),
        .last_created_time = Milliseconds(row["ZLASTUPDATED"]),
        .type = _ConvertChatType(type),
        .chat_id = row["ZMID"].Text(),
        .owner_mid = data_.account_mid,
        .last_message = row["ZLASTMESSAGE"].Text(),
        .read_up = std::to_string(row["ZREADUPTOMESSAGEID"].Int()),
        .input_text = row["ZINPUTTEXT"].Text(),
        .last_message_display_time = messages.newest_time,
    });
  });
}

int IosLineDataParser::_GetUser() {
  return line_db_.ForEachRow("select * from ZUSER", [&](const ResultRow& row) {
    user_mid_by_pk_[row["Z_PK"].Int()] = row["ZMID"].Text();
    data_.InsertUserInfo({
        .hidden = Int32(row["ZISHIDDEN"]),
        .status = Int32(row["ZISREMOVED"]),
        .is_friend = Int32(row["ZISFRIEND"]),
        .favorite = Int32(row["ZFAVORITEORDER"]),
        .contact_type = Int32(row["ZCONTACTTYPE"]),
        .capable_flags = Int32(row["ZCAPABILITIES"]),
        .updated_time = Milliseconds(row["ZSTATUSUPDATEDAT"]),
        .mid = row["ZMID"].Text(),
        .name = row["ZNAME"].Text(),
        .picture_path = row["ZPICTUREURL"].Text(),
        .status_message = row["ZSTATUSMESSAGE"].Text(),
    });
  });
}

int IosLineDataParser::_GetGroup() {
  return group_db_.ForEachRow(
      "select ZID,ZNAME,ZPICTURESTATUS,ZCREATEDTIME,ZISACCEPTED,ZISPREVENTLINKINVITATION,"
      "U.ZMID as ZCREATOR "
      "FROM ZUNIFIEDGROUP G LEFT JOIN ZUNIFIEDGROUPUSER U ON G.ZCREATORCHATUSER = U.Z_PK",
      [&](const ResultRow& row) {
        data_.InsertGroupInfo({
            .is_accepted = Int32(row["ZISACCEPTED"]),
            .prevented_joinby_ticket = Int32(row["ZISPREVENTLINKINVITATION"]),
            .updated_time = Milliseconds(row["ZCREATEDTIME"]),
            .id = row["ZID"].Text(),
            .name = row["ZNAME"].Text(),
            .creator = row["ZCREATOR"].Text(),
            .picture_status = row["ZPICTURESTATUS"].Text(),
        });
      });
}

int IosLineDataParser::_GetMessage() {
  int64_t rows = 0;
  RETURN_IF_ERROR(line_db_.QueryInt("SELECT count(*) FROM ZMESSAGE", {}, rows));
  return line_db_.ForEachRow("select * from ZMESSAGE", [&](const ResultRow& row) {
    const std::string& chat_id = MidOf(chat_mid_by_pk_, row["ZCHAT"]);
    if (chat_id.empty()) return data_.omissions.Add(kMessagesOfNoChat);

    LineData::Msg msg = _ReadMessage(row, chat_id);
    _UpdateChatLastMsgInfo(msg);
    AddToChat(std::move(msg));
    const auto read = static_cast<double>(++data_.total_msgs);
    progress_.ReportPercent(kPercentBeforeMessages + kPercentForMessages * read / rows);
  });
}

LineData::Msg IosLineDataParser::_ReadMessage(const ResultRow& row, const std::string& chat_id) {
  LineData::Msg msg{
      .read_count = Int32(row["ZREADCOUNT"]),
      .id = static_cast<uint32_t>(row["Z_PK"].Int()),
      .type = line::KindOfIosContentType(row["ZCONTENTTYPE"].Int()),
      .status = _ConvertMsgStatusType(row["ZSENDSTATUS"].Int()),
      .server_id = row["ZID"].Text(),
      .chat_id = chat_id,
      .from_mid = MidOf(user_mid_by_pk_, row["ZSENDER"]),
      .content = row["ZTEXT"].Text(),
      .created_time = row["ZTIMESTAMP"].Int(),
      .latitude = row["ZLATITUDE"].Real(),
      .longitude = row["ZLONGITUDE"].Real(),
  };
  if (!line::ParseParameter(row["ZCONTENTMETADATA"].BlobView(), msg)) {
    data_.omissions.Add("contents of malformed archives");
  }
  if (msg.from_mid.empty() && row["ZSENDER"].Int() != 0) {
    // Only the other party can have sent it, while in a group it may have been anyone.
    if (one_to_one_chats_.contains(row["ZCHAT"].Int())) {
      msg.from_mid = chat_id;
    } else {
      data_.omissions.Add("senders that have no user row");
    }
  }
  return msg;
}

void IosLineDataParser::_UpdateChatLastMsgInfo(const LineData::Msg& msg) {
  if (line::IsMadeUpServerId(msg.server_id)) return;
  const auto found = data_.chats.find(msg.chat_id);
  if (found == data_.chats.end()) {
    return Log(kLogError, "Chat Error : chat_id:[%s] can't find \n", msg.chat_id);
  }

  LineData::Chat& chat = found->second;
  // Rows mostly come in the order of their keys, which puts the newest message at the end.
  auto last = chat.messages.empty() ? chat.messages.end() : std::prev(chat.messages.end());
  if (last != chat.messages.end() && last->first != chat.last_message_id) {
    last = chat.messages.find(chat.last_message_id);
  }
  if (last == chat.messages.end() ||
      std::tie(last->second.created_time, last->second.id) < std::tie(msg.created_time, msg.id)) {
    chat.last_message_id = msg.id;
  }
  chat.last_message_display_time = DisplayTime(msg.created_time);
}

}  // namespace quendal
