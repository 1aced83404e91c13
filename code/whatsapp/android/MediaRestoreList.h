#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/JsonListWriter.h"

namespace quendal {

// The result text of a job towards Android: the files that the host is to copy onto the device. It
// is kept as text from the start, as it can have hundreds of thousands of entries.
class MediaRestoreList {
 public:
  explicit MediaRestoreList(JsonStyle style) : list_(style, "media_restore") {}

  void Add(std::string_view local_path, std::string_view destination_path) {
    list_.Add({{"destination_path", destination_path}, {"local_path", local_path}});
  }

  // Without entries, "media_restore" is null.
  std::string Finish() && { return std::move(list_).Finish(); }

 private:
  JsonListWriter list_;
};

}  // namespace quendal
