// The backup's call-history store. The conversion carries a call only by its call message, and
// modern versions of the app keep many calls in this store alone.

#pragma once

#include <string_view>

#include "job/LeftOut.h"
#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/model/Edition.h"

namespace quendal {

// Counts in `left_out` the calls of the call-history store in `backup_folder` for which the chat
// store `chats` holds no call message. A call and a message are one when they share the call id, or
// else when they lie within a second of each other and agree in direction; a store of an older
// version of the app keeps no call ids. Without the store, or without a call in it, nothing is
// read. The count only tells of what stays behind, so a store that cannot be read is no reason to
// withhold a conversion: it is counted as such.
void CountCallsWithoutMessage(SQLite3Wrapper& chats, std::string_view backup_folder,
                              const Edition& edition, LeftOut& left_out);

}  // namespace quendal
