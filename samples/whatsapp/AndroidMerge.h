// The two things that a merge into Android needs besides the phone's own data.

#pragma once

#include <string>

#include "samples/Job.h"
#include "samples/whatsapp/History.h"

namespace quendal::samples::whatsapp {

// Has the library convert a history from iOS into `folder`, and returns the path of the database.
// Throws when that fails.
std::string WriteConvertedToAndroid(const History& history, const std::string& folder);

// The merge of the owner's phone into what was converted.
Job MergeIntoAndroidJob(const std::string& phone_folder, const std::string& converted_folder,
                        bool is_business);

}  // namespace quendal::samples::whatsapp
