#pragma once

#include <map>
#include <string>

#include "tests/support/Files.h"

namespace quendal::test {

// What a host may take for a result in `folder`: a snapshot of all but what a run left unfinished.
inline std::map<std::string, size_t> FinishedFiles(const std::string& folder) {
  std::map<std::string, size_t> files = Snapshot(folder);
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".partial"); });
  return files;
}

}  // namespace quendal::test
