// The attachment map towards iOS: every file and folder that the host must place into the backup.

#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace quendal::line {

// A file, which comes either from the Android device or from the output folder.
struct AttachmentInfo {
  std::string android_path;
  std::string ios_relative_path;
  std::string_view ios_domain;  // One of the program's own constants.
  std::string local_path;
};

// Writes the JSON array of the files. Before each stand the folders that it is the first to need,
// from its own up to the root of its domain.
void WriteBackupFileMap(std::span<const AttachmentInfo> files, std::ostream& out);

}  // namespace quendal::line
