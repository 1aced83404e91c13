#pragma once

#include <string>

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

}  // namespace quendal::samples::whatsapp
