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

// Leaves the newest `count` messages of such a backup only in the chat store's "-wal", as a phone
// leaves them that had not checkpointed, with the chats that only they belong to, and the groups of
// those chats in the group store's. Throws when it cannot.
void LeaveNewestInWal(IosBackup& backup, const IosStores& stores, size_t count);

// The selection text that carries all of such a backup to another iPhone.
std::string SelectEverything(IosBackup& backup, const History& history);

}  // namespace quendal::samples::line
