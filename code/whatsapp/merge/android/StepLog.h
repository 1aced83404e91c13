// The log lines that the steps of the merge have in common.

#pragma once

#include "common/Log.h"

namespace quendal::WhatsappStandardAndroid {

// Runs `work` between an "Enter" line and, if it succeeds, an "End" line.
[[nodiscard]] int Logged(auto&& work, SourceLocation where = SourceLocation::current()) {
  LogAt(kLogInfo, {"Enter", where});
  RETURN_IF_ERROR(work());
  LogAt(kLogInfo, {"End", where});
  return kOk;
}

}  // namespace quendal::WhatsappStandardAndroid
