// What a finished result holds, counted from the result itself once the job has returned.

#pragma once

#include <string>
#include <string_view>

#include "host/Commands.h"

namespace quendal::host {

// A line such as "The result holds 12 chats, 840 messages and 3 calls, and lists 95 files to
// place.", from the databases that `job` finished in --out and from its result text, or the map
// that a LINE conversion leaves in --out; empty where the job leaves nothing to count.
std::string DescribeResult(std::string_view job, const Arguments& arguments,
                           std::string_view result);

// The same for the records of icloud-to-ios, counted as they are printed.
std::string DescribeRecords(size_t files, size_t folders);

}  // namespace quendal::host
