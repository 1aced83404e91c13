// Where the two apps keep their databases, and the files that belong to messages.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "line/model/LineData.h"

namespace quendal {

inline constexpr char kAnLineMsgDatabaseFileName[] = "naver_line";
inline constexpr char kLineMsgDatabaseFileName[] = "Line.sqlite";
inline constexpr char kLineGroupDatabaseFileName[] = "UnifiedGroup.sqlite";

// The two directions' maps share the name, not the layout.
inline constexpr char kAttachmentJsonFileName[] = "Android_iOS_AttachmentMap.json";

// The backup domain of attachments, and that of thumbnails and databases.
inline constexpr char kIosLineDomain[] = "AppDomain-jp.naver.line";
inline constexpr char kIosLineGroupDomain[] = "AppDomainGroup-group.com.linecorp.line";

// Names the account whose history the app shows.
inline constexpr char kIosLinePreferencesPath[] =
    "Library/Preferences/group.com.linecorp.line.plist";

namespace line {

// The path of one of an account's stores within its backup domain.
std::string IosStorePath(std::string_view account_mid, std::string_view file_name);

// One file, as each platform names it.
struct FilePaths {
  std::string android;  // Relative to the shared storage.
  std::string ios;      // Relative to its backup domain.
};

struct MessageFiles {
  std::optional<FilePaths> attachment;  // For a video, the iOS path is the message's `file_name`.
  std::optional<FilePaths> thumbnail;   // Of an image or a video.
};

// Whether a message stands for a file: an image, a video, a voice message or a file message.
bool HasAttachment(const LineData::Msg& msg);

// The files of a message. Where its chat id or server id would lead a path out of its folder there
// are none, which is counted in `omissions`.
MessageFiles FilesOf(const LineData::Msg& msg, std::string_view account_mid, LeftOut& omissions);

}  // namespace line
}  // namespace quendal
