// The two things that a merge into iOS needs besides the phone's own backup.

#pragma once

#include <string>

#include "samples/Job.h"
#include "samples/whatsapp/History.h"

namespace quendal::samples::whatsapp {

// Has the library convert a history from Android into `folder`, and returns the path of the chat
// database. Throws when that fails.
std::string WriteConvertedToIos(const History& history, const std::string& folder);

// The merge of a backup into what was converted.
Job MergeIntoIosJob(const std::string& backup_folder, const std::string& converted_folder,
                    bool is_business);

}  // namespace quendal::samples::whatsapp
