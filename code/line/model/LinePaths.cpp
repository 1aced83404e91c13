#include "line/model/LinePaths.h"

#include "common/StringUtil.h"

namespace quendal::line {
namespace {

using enum LineData::MsgType;

bool IsOneName(std::string_view id) { return !Contains(id, "/") && id != ".."; }

// No real mid holds a separator, but this one was read from a file.
std::string IosAccountFolder(std::string_view account_mid) {
  return Concat("Library/Application Support/PrivateStore/P_",
                StrUtil::Replace(account_mid, '/', '_'));
}

std::string AndroidPath(const LineData::Msg& msg, std::string_view file_name) {
  return Concat("Android/data/jp.naver.line.android/files/chats/", msg.chat_id, "/messages/",
                file_name);
}

FilePaths AttachmentOf(const LineData::Msg& msg, std::string_view account_mid) {
  const auto ios_path = [&](const auto&... name) {
    return Concat(IosAccountFolder(account_mid), "/Message Attachments/", msg.chat_id, "/",
                  name...);
  };
  const std::string id = std::to_string(msg.id);
  switch (msg.type) {
    case Image:
      return {AndroidPath(msg, id), ios_path(msg.IsSent() ? "S_" : "", msg.server_id, ".jpg")};
    case Video:
      return {AndroidPath(msg, id), msg.extra.file_name};
    case Voice:
      return {AndroidPath(msg, Concat("voice_", id, ".aac")), ios_path(msg.server_id, ".mp4")};
    default:
      return {AndroidPath(msg, id), ios_path(msg.server_id, "_", msg.extra.file_name)};
  }
}

FilePaths ThumbnailOf(const LineData::Msg& msg, std::string_view account_mid) {
  return {AndroidPath(msg, std::to_string(msg.id) + ".thumb"),
          Concat(IosAccountFolder(account_mid), "/Message Thumbnails/", msg.chat_id, "/",
                 msg.server_id, ".thumb")};
}

}  // namespace

std::string IosStorePath(std::string_view account_mid, std::string_view file_name) {
  return Concat(IosAccountFolder(account_mid), "/Messages/", file_name);
}

bool HasAttachment(const LineData::Msg& msg) {
  return msg.type == Image || msg.type == Video || msg.type == Voice || msg.type == File;
}

MessageFiles FilesOf(const LineData::Msg& msg, std::string_view account_mid, LeftOut& omissions) {
  if (!HasAttachment(msg)) return {};
  if (!IsOneName(msg.chat_id) || !IsOneName(msg.server_id)) {
    omissions.Add("attachments whose ids are unfit for a path");
    return {};
  }
  MessageFiles files{.attachment = AttachmentOf(msg, account_mid)};
  if (msg.type == Image || msg.type == Video) files.thumbnail = ThumbnailOf(msg, account_mid);
  return files;
}

}  // namespace quendal::line
