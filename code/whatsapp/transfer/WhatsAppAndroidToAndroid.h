// WhatsApp from Android to Android. Nothing is rewritten: the host is told which files to copy.

#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "job/RestoreProgressManager.h"

namespace quendal {

// Lists the databases of the app-data folder and the media that its history refers to, as the
// result and as "an_update.json" in the output folder. It cannot be stopped.
[[nodiscard]] int WhatsAppAndroidToAndroid(const std::string& in_folder,
                                           const std::string& out_folder, char*& result,
                                           int& result_len, const RestoreProgressManager& progress);

// Sets "database": each database that is there, and for each its "-wal" or else an empty
// placeholder, which is created in the output folder. Returns 0, 1311 or 1312.
[[nodiscard]] int UpdateWhatsAppDbJsonValue(const std::string& in_folder,
                                            const std::string& out_folder, Json::Value& document);

// Sets "media", to null when there are none. 1308 without a message database.
[[nodiscard]] int UpdateWhatsAppMediaJsonValue(const std::string& in_folder, Json::Value& document);

// Appends the file of each media message, by chat JID and then in table order, and logs how
// many files it passed over. Returns 0, 1300, 1304 or 1307.
[[nodiscard]] int GetWhatsAppAndroidMedia(const std::string& database,
                                          std::vector<std::string>& paths);

// Writes the tab-indented text. 1317 unless all of it reached the file.
[[nodiscard]] int WriteJsonValueToFile(const Json::Value& value, const std::string& path);

}  // namespace quendal
