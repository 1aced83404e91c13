// The older converter from an iOS backup to Android, which writes the layout of older versions of
// the app. docs/jobs/older-ios-to-android.md tells what it reads and leaves. A host calls these
// functions directly; none of them throws, and none sets the stop flag.

#pragma once

#include <string>

#include "job/RestoreProgressManager.h"
#include "whatsapp/older/to_android/Chats.h"

// Creates msgstore.db in `output_folder`, which must exist. On 0, and only then, `result` is the
// list of media files to copy: a block from malloc, without a NUL.
int WhatsAppiOSToAndroid(const std::string& backup_folder, const std::string& output_folder,
                         const std::string& template_folder, const std::string& unused,
                         char*& result, int& result_len,
                         const quendal::RestoreProgressManager& progress);

// The same for WhatsApp Business, with its labels.
int WhatsAppBusinessiOSToAndroid(const std::string& backup_folder, const std::string& output_folder,
                                 const std::string& template_folder, const std::string& unused,
                                 char*& result, int& result_len,
                                 const quendal::RestoreProgressManager& progress);

// Adds the calls of the iOS app's call history file to such a database, as far as `jid_ids` knows
// who took part. 1308 when there is no file. Neither function above does this.
int ConvertCallsLog(const std::string& path,
                    const quendal::older_to_android::AndroidJidIdMap& jid_ids,
                    quendal::SQLite3Wrapper& android);
