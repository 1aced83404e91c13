// The LINE jobs that cross platforms. Each writes its databases and an attachment map into `out`,
// and returns 0, 1315 when the host stopped it, or the code of the step that failed. None uses
// `temp` or leaves a result text. No name that a job writes is one that it reads, so `out` may be
// `in`.

#pragma once

#include <string>

#include "job/RestoreProgressManager.h"

namespace quendal {

// `in` holds the Android database. Only one page of messages is in memory at a time.
[[nodiscard]] int RestoreAndroid2IosLine(const std::string& in, const std::string& out,
                                         const std::string& temp, char*& result, int& result_len,
                                         RestoreProgressManager& progress);

// `in` is an iOS backup. The whole history is read before any of it is written.
[[nodiscard]] int RestoreIos2AndroidLine(const std::string& in, const std::string& out,
                                         const std::string& temp, char*& result, int& result_len,
                                         RestoreProgressManager& progress);

}  // namespace quendal
