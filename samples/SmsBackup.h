#pragma once

#include <string>

#include "samples/IosBackup.h"

namespace quendal::samples {

// Adds an sms.db without messages to a backup, and returns its path. Like a phone's, it has unique
// guids, and triggers that call functions which SQLite does not know here.
std::string AddSmsDatabase(IosBackup& backup);

}  // namespace quendal::samples
