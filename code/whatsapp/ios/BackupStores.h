// The databases of the app that the WhatsApp jobs read from an iOS backup.

#pragma once

#include <string_view>

#include "whatsapp/model/Edition.h"

namespace quendal {

// Refuses, with 1308 and a log line, a backup in `folder` that lists the log of one of the
// edition's databases but lacks it (see CheckListedLogs). A job calls it before it writes anything,
// since it reads its labels and calls later.
[[nodiscard]] int CheckStoreLogs(std::string_view folder, const Edition& edition);

// Says in a "Not carried over" line, which the host shows, that the chat labels stay behind as the
// Business backup in `folder` holds no label store.
void LogNoLabelStore(std::string_view folder);

}  // namespace quendal
