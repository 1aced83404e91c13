// WhatsApp from one iOS backup to another. Nothing is copied: the host is told which items to add.

#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "job/RestoreProgressManager.h"

namespace quendal {

// Leaves the "update_item" list of the selected chats' files, the source's chat and contact
// databases, and a WAL for each: the source's own where it holds data and its database is listed,
// else an empty one, which it creates in `temp_folder`. When that fails (1311) the result is set
// all the same.
[[nodiscard]] int RestoreIOS2IOSWhatsApp(const std::string& in_folder,
                                         const std::string& out_folder,
                                         const std::string& temp_folder,
                                         const std::string& selection, char*& result,
                                         int& result_len, const RestoreProgressManager& progress);

// These append the paths that a part of the selection names, untested, and return 0 or 1315.
// Progress is counted in messages.
[[nodiscard]] int RestoreChatSession(const Json::Value& sessions, std::vector<std::string>& files,
                                     const RestoreProgressManager& progress);
[[nodiscard]] int RestoreMemberAndPicture(const Json::Value& members,
                                          std::vector<std::string>& files);
[[nodiscard]] int RestoreMessageAndMediaItem(const Json::Value& messages,
                                             std::vector<std::string>& files);

}  // namespace quendal
