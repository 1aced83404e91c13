#include "whatsapp/ios/ProfilePictures.h"

#include <ctime>
#include <utility>

#include "common/FileUtil.h"
#include "common/StringUtil.h"

namespace quendal {

ProfilePictureFinder::ProfilePictureFinder(std::string_view android_folder)
    : avatar_folder_(JoinPath(android_folder, "apps/com.whatsapp/f/Avatars")) {}

std::optional<ProfilePicture> ProfilePictureFinder::Find(std::string_view jid) {
  const size_t at = jid.find('@');
  if (at == jid.npos || Contains(jid, "/")) return std::nullopt;
  std::string file = JoinPath(avatar_folder_, Concat(jid, ".j"));
  if (!CheckIsFileExist(file)) return std::nullopt;

  const std::string id = std::to_string(std::time(nullptr) + found_++);
  return ProfilePicture{
      .local_path = std::move(file),
      .ios_device_path = Concat("Media/Profile/", jid.substr(0, at), "-", id, ".jpg"),
      .id = id,
  };
}

}  // namespace quendal
