#pragma once

#include <string>
#include <string_view>

namespace quendal::samples {

// A new, empty folder that is removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

  // The path of an entry, which is not created.
  std::string operator/(std::string_view name) const;

  // The path of a subfolder, which is created.
  std::string Folder(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace quendal::samples
