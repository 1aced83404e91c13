// Searches in Android's media blobs, and the blobs that iOS keeps in their place.

#pragma once

#include <optional>
#include <string_view>

#include "common/Bytes.h"

namespace quendal {

inline constexpr std::string_view kMediaPathStart = "Media/WhatsApp";

// The older layout keeps a medium's details in `thumb_image`, as a serialised Java object whose
// class changes with the app's version. So these look for landmarks. Each gives a view into the
// blob, which is empty or absent when a landmark is missing.
std::string_view FindMediaFilePath(ByteView thumb_image,
                                   std::string_view path_start = kMediaPathStart);
std::optional<std::string_view> FindDirectPath(ByteView thumb_image);
ByteView FindMediaKey(ByteView thumb_image);

// From the start of the first JFIF picture to the end of the blob; empty without one.
ByteView FindJpeg(ByteView blob);

// A media item's ZMEDIAKEY. Empty unless the key has its 32 bytes.
Bytes MediaKeyBlob(ByteView key);

// A media item's ZMETADATA for a file on the server, and for a link preview.
Bytes DirectPathBlob(std::string_view direct_path);
Bytes LinkPreviewBlob(std::string_view text, std::string_view title);

}  // namespace quendal
