#pragma once

#include <string>

#include "samples/line/History.h"

namespace quendal::samples::line {

// Creates `folder` with the history in it as the Android app's database, which has no index but
// those of its keys. Returns the database's path. Throws when it cannot.
std::string WriteAndroidFolder(const std::string& folder, const History& history);

}  // namespace quendal::samples::line
