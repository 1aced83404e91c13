#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

struct ProfilePicture {
  std::string local_path;       // The file in the Android app's data.
  std::string ios_device_path;  // "Media/Profile/<user>-<id>.jpg"
  std::string id;
};

// Finds the pictures of contacts and groups in an Android app-data folder and gives them the names
// they will have on iOS.
class ProfilePictureFinder {
 public:
  explicit ProfilePictureFinder(std::string_view android_folder);

  // None when there is no picture, or `jid` could not be part of a file name. The id is the current
  // time, raised so that no two pictures share one.
  std::optional<ProfilePicture> Find(std::string_view jid);

 private:
  std::string avatar_folder_;
  int64_t found_ = 0;
};

}  // namespace quendal
