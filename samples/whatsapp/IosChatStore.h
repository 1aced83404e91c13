// The rows of the iOS chat database, for IosAppBackup.cpp.

#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "coredata/PrimaryKeys.h"
#include "samples/whatsapp/History.h"

namespace quendal::samples::whatsapp {

// Receives each file that the database names, under its path there.
using MediaSink = std::function<void(const std::string& path, std::string_view bytes)>;

[[nodiscard]] int FillChatStore(SQLite3Wrapper& db, const History& history,
                                const MediaSink& add_media);

// Writes a store's metadata row, and counters that match its rows.
[[nodiscard]] int FinishStore(SQLite3Wrapper& db, std::span<const Entity> entities);

}  // namespace quendal::samples::whatsapp
