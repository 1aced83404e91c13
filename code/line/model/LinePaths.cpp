#include "line/model/LinePaths.h"

#include "common/StringUtil.h"

namespace quendal::line {
namespace {

using enum LineData::MsgType;

bool IsOneName(std::string_view id) { return !Contains(id, "/") && id != ".."; }

bool HasSafeIds(const LineData::Msg& msg) {
  return IsOneName(msg.chat_id) && IsOneName(msg.server_id);
}

// No real mid holds a separator, but this one was read from a file.
std::string IosAccountFolder(std::string_view account_mid) {
  return Concat("Library/Application Support/PrivateStore/P_",
                StrUtil::Replace(account_mid, '/', '_'));
}

std::string AndroidPath(const LineData::Msg& msg, std::string_view file_name) {
  return Concat("Android/data/jp.naver.line.android/files/chats/", msg.chat_id, "/messages/",
                file_name);
}

}  // namespace

std::string IosStorePath(std::string_view account_mid, std::string_view file_name) {
  return Concat(IosAccountFolder(account_mid), "/Messages/", file_name);
}

std::optional<FilePaths> AttachmentOf(const LineData::Msg& msg, std::string_view account_mid) {
  const auto ios_path = [&](const auto&... name) {
    return Concat(IosAccountFolder(account_mid), "/Message Attachments/", msg.chat_id, "/",
                  name...);
  };
  if (!HasSafeIds(msg)) return std::nullopt;

  const std::string id = std::to_string(msg.id);
  switch (msg.type) {
    case Image: {
      const char* prefix = msg.status == LineData::MsgStatusType::Sent ? "S_" : "";
      return FilePaths{AndroidPath(msg, id), ios_path(prefix, msg.server_id, ".jpg")};
    }
    case Video:
      return FilePaths{AndroidPath(msg, id), msg.extra.file_name};
    case Voice:
      return FilePaths{AndroidPath(msg, Concat("voice_", id, ".aac")),
                       ios_path(msg.server_id, ".mp4")};
    case File:
      return FilePaths{AndroidPath(msg, id), ios_path(msg.server_id, "_", msg.extra.file_name)};
    default:
      return std::nullopt;
  }
}

std::optional<FilePaths> ThumbnailOf(const LineData::Msg& msg, std::string_view account_mid) {
  if ((msg.type != Image && msg.type != Video) || !HasSafeIds(msg)) return std::nullopt;
  return FilePaths{AndroidPath(msg, std::to_string(msg.id) + ".thumb"),
                   Concat(IosAccountFolder(account_mid), "/Message Thumbnails/", msg.chat_id, "/",
                          msg.server_id, ".thumb")};
}

}  // namespace quendal::line
