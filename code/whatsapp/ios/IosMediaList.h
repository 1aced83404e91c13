#pragma once

#include <string>
#include <string_view>

#include "common/JsonListWriter.h"
#include "common/StringUtil.h"

namespace quendal {

// The JSON list of what the host must put into the app's container in an iOS backup. Every path is
// listed once, and a folder before what it holds. The list is kept as its text, since it can reach
// hundreds of thousands of entries.
class IosMediaList {
 public:
  struct File {
    std::string_view ios_device_path;  // Relative to the container.
    std::string_view local_path;       // Where the file is on this machine,
    std::string_view an_device_path;   // or else on the Android device.
  };

  enum DoubleSlashes { kCollapseDoubleSlashes, kKeepDoubleSlashes };

  explicit IosMediaList(std::string_view domain,
                        DoubleSlashes double_slashes = kCollapseDoubleSlashes)
      : domain_(domain), double_slashes_(double_slashes) {}

  // The entry of the container itself.
  void AddContainer() { WriteFolder(""); }

  // The file, after those of its folders that are not listed yet.
  void Add(const File& file);

  // The text; "null" for a list without entries.
  std::string Finish() &&;

 private:
  void AddFoldersOf(std::string_view path);
  void WriteFolder(std::string_view path);
  void WriteFile(std::string_view path, const File& file);

  std::string domain_;
  DoubleSlashes double_slashes_;
  StringSet listed_;
  JsonListWriter json_{JsonStyle::kTabs};
};

}  // namespace quendal
