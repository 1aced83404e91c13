// Invented WhatsApp downloads from iCloud.

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quendal::samples {

// A media item: the paths that the chat database gives for it, and the files that were downloaded
// for it, relative to the download's folder.
struct ICloudMedia {
  std::optional<std::string> path;
  std::optional<std::string> thumbnail_path;
  std::vector<std::string> files;
};

// The media of a history of so many messages. Each has a thumbnail; few have been downloaded.
std::vector<ICloudMedia> InventICloudMedia(int messages);

// Creates `folder` with its ChatStorage.sqlite and the files. Throws when it cannot.
void BuildICloudDownload(const std::string& folder, const std::vector<ICloudMedia>& media);

}  // namespace quendal::samples
