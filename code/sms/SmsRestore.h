// The SMS job: conversations go into a copy of a backup's sms.db, and the host is told what to put
// back.

#pragma once

#include <string>
#include <string_view>

#include "job/RestoreProgressManager.h"

namespace quendal {

struct SmsRestoreRequest {
  std::string in_folder;    // The backup whose Manifest.db lists the attachments.
  std::string out_folder;   // The backup whose sms.db is copied.
  std::string temp_folder;  // Receives the copy, laid out like that backup.
  std::string_view ios_version;
  std::string_view conversations;
};

// Leaves the "update_item" list of the attachments, the copy and its WAL. When either backup has no
// sms.db it returns 0 and leaves nothing. A failure leaves neither a result nor the copy. Holds
// `temp_folder`, which it creates, until it returns; 1303, logged, when another job holds it.
[[nodiscard]] int RestoreSmsIntoBackup(const SmsRestoreRequest& request,
                                       const RestoreProgressManager& progress, char*& result,
                                       int& result_len);

}  // namespace quendal
