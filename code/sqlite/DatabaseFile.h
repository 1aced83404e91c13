#pragma once

#include <string>

namespace quendal {

// Removes a file or an empty folder. True when nothing is at the path afterwards.
bool RemoveFile(const std::string& path);

// The same for a database and its journals, which SQLite would apply to the next one of that name.
[[nodiscard]] bool RemoveDatabase(const std::string& path);

}  // namespace quendal
