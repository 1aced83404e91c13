#pragma once

#include <string>
#include <vector>

#include "samples/IosBackup.h"
#include "samples/whatsapp/History.h"

namespace quendal::samples::whatsapp {

// Adds a history to an iOS backup as the files of its edition of the app: the chat database, a
// small file for every attachment and thumbnail, the preferences that name the owner and, for
// Business, the label database. Returns the path of the chat database. Throws when that fails.
//
// A chat, label or message has the key RowIdAt(its position), and a media item that of its message.
std::string WriteIosBackup(const History& history, IosBackup& backup);
std::string WriteIosBackup(const History& history, const std::string& folder,
                           IosBackup::Layout layout = IosBackup::kTwoLevel);

// What IosBackup::LeaveInWal takes for the newest `count` messages of the chat store: the messages,
// their media items, and the chats that only they belong to.
std::vector<TableRows> NewestMessages(const History& history, size_t count);

// The same for the newest label of the label store, and its links to chats.
std::vector<TableRows> NewestLabel(const History& history);

// The history with its newest `count` messages turned into texts in a chat of their own, which only
// they belong to: what a phone that had not checkpointed holds only in its log.
History WithNewestChat(History history, size_t count);

// Writes the backup and leaves in the "-wal" of each store what the two above give: the newest
// `count` messages, and the newest label.
std::string WriteIosBackupWithWal(const History& history, const std::string& folder, size_t count,
                                  IosBackup::Layout layout = IosBackup::kTwoLevel);

}  // namespace quendal::samples::whatsapp
