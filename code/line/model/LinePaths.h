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

// The file that an image, a video, a voice message or a file message stands for. A video's iOS path
// is its `file_name`. There is none for other kinds, nor when the message's chat id or server id
// would lead a path out of its folder.
std::optional<FilePaths> AttachmentOf(const LineData::Msg& msg, std::string_view account_mid);

// The same for the thumbnail of an image or a video.
std::optional<FilePaths> ThumbnailOf(const LineData::Msg& msg, std::string_view account_mid);

}  // namespace line
}  // namespace quendal
