#pragma once

#include "job/RestoreProgressManager.h"
#include "whatsapp/older/to_android/BackupMedia.h"
#include "whatsapp/older/to_android/MessageRow.h"

namespace quendal::older_to_android {

// Converts the encryption notices, then the notices of created groups, then all other messages, and
// lists their files in `media`. Reports 32 to 79, and ends with one warning that counts what it
// left out.
[[nodiscard]] int ConvertMessageExtend(SQLite3Wrapper& ios, SQLite3Wrapper& android,
                                       const Lookups& lookups, BackupMedia& media,
                                       AndroidJidIdMap& jid_ids,
                                       const RestoreProgressManager& progress);

}  // namespace quendal::older_to_android
