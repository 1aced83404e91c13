// RestoreSms.

#include <cctype>
#include <string_view>

#include "interface/JobFrame.h"
#include "sms/SmsRestore.h"

namespace quendal {
namespace {

int CheckAndRestore(QnRestoreParams* params) {
  if (params == nullptr) return kErrorArgument;
  ClearResult(*params);
  if (params->input_data_len <= 0 || params->input_data == nullptr ||
      AnyMissing(params->in_folder, params->out_folder, params->temp_folder, params->serial)) {
    return Fail(kErrorArgument,
                "in_folder, out_folder, temp_folder, serial or input_data is missing");
  }
  // Its number decides how chats are named, and a version without one would be taken for another.
  if (std::isdigit(static_cast<unsigned char>(*params->serial)) == 0) {
    return Fail(kErrorArgument,
                "The iOS version {%s} does not begin with a number: give the new phone's, as 17.2",
                params->serial);
  }
  // Both backups are only read; the copy goes below `temp_folder`.
  RETURN_IF_ERROR(RefuseWritingIntoRead(WrittenFolders{params->temp_folder},
                                        ReadFolders{params->in_folder, params->out_folder}));
  const SmsRestoreRequest request{
      .in_folder = params->in_folder,
      .out_folder = params->out_folder,
      .temp_folder = params->temp_folder,
      .ios_version = params->serial,
      .conversations = std::string_view(params->input_data, params->input_data_len),
  };
  const RestoreProgressManager progress(params->progress_callback);
  return RestoreSmsIntoBackup(request, progress, params->result_data, params->result_len);
}

}  // namespace
}  // namespace quendal

using namespace quendal;

int RestoreSms(QnRestoreParams* params) {
  return CatchExceptions([&, name = __func__] {
    if (params != nullptr) ClearResult(*params);
    if (params != nullptr && LogLiesIn({params->in_folder, params->out_folder})) {
      return kErrorArgument;
    }
    Log(kLogInfo, "Enter %s", name);
    const int code = CheckAndRestore(params);
    // Any other failure has closed the log with a line of its own.
    if (code == kOk || code == kErrorArgument) Log(kLogInfo, "End %s", name);
    return code;
  });
}
