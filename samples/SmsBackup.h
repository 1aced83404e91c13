#pragma once

#include <cstdint>
#include <string>

#include "samples/IosBackup.h"

namespace quendal::samples {

// The phone's own messages in an sms.db: a conversation of their own for every 200, with one
// handle each. The newest `in_wal` are left only in the database's "-wal", as a phone leaves them
// that had not checkpointed, and they begin a conversation that only they belong to.
struct PhoneMessages {
  int count = 0;
  int in_wal = 0;
};

// Adds an sms.db to a backup, and returns its path. Like a phone's, it has unique guids, and
// triggers that call functions which SQLite does not know here.
std::string AddSmsDatabase(IosBackup& backup, PhoneMessages messages = {});

// The text and the date of one of those messages, by its position.
std::string PhoneMessageText(int position);
int64_t PhoneMessageDate(int position);

}  // namespace quendal::samples
