/*
 * Creates a uniquely named folder under the system's temporary directory and removes it on
 * destruction.
 */
#include "samples/TempFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quendal::samples {

namespace fs = std::filesystem;

TempFolder::TempFolder() : path_(fs::temp_directory_path() / "quendal-XXXXXX") {
  // Replaces the six X's in place, so path_ holds the real name afterwards.
  if (mkdtemp(path_.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), path_);
  }
}

TempFolder::~TempFolder() {
  // Taking an error code keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempFolder::operator/(std::string_view name) const { return fs::path(path_) / name; }

std::string TempFolder::Folder(std::string_view name) const {
  std::string folder = *this / name;
  fs::create_directories(folder);
  return folder;
}

}  // namespace quendal::samples
