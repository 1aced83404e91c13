// The iOS writer's pages of messages.

#include <ranges>
#include <utility>

#include "common/StringUtil.h"
#include "line/ios/LineStoreSchema.h"
#include "line/ios/writer/ContentMetadata.h"
#include "line/ios/writer/IosLineDataConverter.h"
#include "line/model/LineKinds.h"
#include "line/model/LinePaths.h"
#include "plist/PlistError.h"

namespace quendal {
namespace {

using Msg = LineData::Msg;
using std::views::values;

// ZSENDSTATUS
constexpr int kSendStatusDefault = 1;
constexpr int kSendStatusSent = 4;

// ZSENDER of a message from someone who has no row.
constexpr int kUnknownSender = -1;

int64_t Timestamp(const Msg& msg) {
  // Unsigned, because a damaged time must not overflow.
  const uint64_t offset = msg.IsSent() ? line::kSentTimeOffset : 0;
  return static_cast<int64_t>(static_cast<uint64_t>(msg.created_time) + offset);
}

Value Sender(const Msg& msg, const LineData& data) {
  if (msg.from_mid.empty()) return nullptr;
  const LineData::User* user = data.FindUser(msg.from_mid);
  return user != nullptr ? user->row_index : kUnknownSender;
}

// The text, with a list of members put into words: "Anna,Bob left the group".
std::string _GetMsgText(const Msg& msg, const LineData& data) {
  if (!line::ListsMembers(msg)) return msg.content;
  std::vector<std::string> names;
  for (const auto& [mid, listed_name] : line::ListedMembers(msg.content)) {
    const LineData::User* user = data.FindUser(mid);
    const bool is_named = user != nullptr && !user->name.empty();
    names.push_back(is_named ? user->name : listed_name.value_or(""));
  }
  const bool joined = msg.raw_type == line::kAndroidTypeJoin;
  return StrUtil::Join(names, ",") + (joined ? " to the group" : " left the group");
}

void _UpdateChatLastServerId(LineData::Chat& chat) {
  if (!chat.messages.empty()) chat.last_server_id = chat.messages.rbegin()->second.server_id;
}

}  // namespace

int IosLineDataConverter::ConvertMsg() {
  const auto fill = [&](const LineData::MsgInChat& entry, Row& row) {
    RETURN_IF_ERROR(CheckStop());
    _FillMsgRow(*entry.chat, *entry.msg, row);
    return kOk;
  };
  RETURN_IF_ERROR(msg_db_.InsertAll(line::kMessageEntity.table, data_.MessagesById(), fill));

  for (LineData::Chat& chat : values(data_.chats)) {
    for (const Msg& msg : values(chat.messages)) _GenAttachmentInfo(msg);
    _UpdateChatLastServerId(chat);
    chat.messages.clear();
  }
  return kOk;
}

void IosLineDataConverter::_FillMsgRow(const LineData::Chat& chat, const Msg& msg, Row& row) {
  SetCountedObject(row, line::kMessageEntity, msg.id, msg_primary_keys_);
  row.Set("ZCONTENTTYPE", line::NumbersOf(msg.type).ios_content_type);
  row.Set("ZREADCOUNT", msg.read_count);
  row.Set("ZSENDSTATUS", msg.IsSent() ? kSendStatusSent : kSendStatusDefault);
  row.Set("ZTIMESTAMP", Timestamp(msg));
  row.Set("ZCHAT", chat.row_index);
  row.Set("ZSENDER", Sender(msg, data_));
  row.Set("ZLATITUDE", 0);
  row.Set("ZLONGITUDE", 0);
  row.Set("ZID", msg.server_id);
  row.Set("ZTEXT", _GetMsgText(msg, data_));
  try {
    line::_EnrichMsgExtraInfo(row, msg, data_);
  } catch (const Plist::Error& error) {
    LogWarning("Write plist crashed, error message: {%s}", error.what());
  }
}

void IosLineDataConverter::_GenAttachmentInfo(const Msg& msg) {
  const auto add = [&](line::FilePaths& file, std::string_view domain) {
    attachment_infos_.push_back({std::move(file.android), std::move(file.ios), domain});
  };
  auto [attachment, thumbnail] = line::FilesOf(msg, data_.account_mid, data_.omissions);
  if (!attachment) return;

  // iOS keeps videos in the camera roll, so the app's folder has no place for one.
  if (msg.type == LineData::MsgType::Video) {
    data_.omissions.Add("files of videos");
  } else {
    add(*attachment, kIosLineDomain);
  }
  if (thumbnail) add(*thumbnail, kIosLineGroupDomain);
}

}  // namespace quendal
