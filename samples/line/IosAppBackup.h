#pragma once

#include <string>

#include "samples/IosBackup.h"
#include "samples/line/History.h"

namespace quendal::samples::line {

enum class MediaFiles { kListedOnly, kWritten };

// The paths of an account's two stores within a backup.
struct IosStores {
  std::string messages;
  std::string groups;
};

// Adds the iOS app to a backup: its preferences, the history in its two stores, which have no index
// but those of their keys, and the messages' files. Throws when it cannot.
IosStores WriteIosApp(IosBackup& backup, const History& history,
                      MediaFiles media = MediaFiles::kListedOnly);

// The selection text that carries all of such a backup to another iPhone.
std::string SelectEverything(IosBackup& backup, const History& history);

}  // namespace quendal::samples::line
