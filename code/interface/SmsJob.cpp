// RestoreSms.

#include <string_view>

#include "interface/JobFrame.h"
// NOT BUILT: the include of the SMS job.

namespace quendal {
namespace {

int CheckAndRestore(QnRestoreParams* params) {
  if (params == nullptr) return kErrorArgument;
  ClearResult(*params);
  if (params->input_data_len <= 0 ||
      AnyNull(params->input_data, params->in_folder, params->out_folder, params->temp_folder,
              params->serial)) {
    return kErrorArgument;
  }
  const std::string_view conversations(params->input_data, params->input_data_len);
  const RestoreProgressManager progress(params->progress_callback);
  return NotBuilt("SMS restore", conversations, progress);
}

}  // namespace
}  // namespace quendal

using namespace quendal;

int RestoreSms(QnRestoreParams* params) {
  return CatchExceptions([&, name = __func__] {
    Log(kLogInfo, "Enter %s", name);
    const int code = CheckAndRestore(params);
    // Any other failure has closed the log with a line of its own.
    if (code == kOk || code == kErrorArgument) Log(kLogInfo, "End %s", name);
    return code;
  });
}
