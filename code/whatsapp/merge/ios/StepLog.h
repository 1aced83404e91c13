// The log lines that the steps of the merge have in common.

#pragma once

#include "common/Log.h"

namespace quendal::WhatsappStandardIOS {

// Runs `work` between an "Enter..." line and, if it succeeds, an "End..." line.
[[nodiscard]] int Logged(auto&& work, SourceLocation where = SourceLocation::current()) {
  Log(kLogInfo, "[%s](%d) Enter...", FunctionName(where), where.line());
  RETURN_IF_ERROR(work());
  Log(kLogInfo, "[%s](%d) End...", FunctionName(where), where.line());
  return kOk;
}

}  // namespace quendal::WhatsappStandardIOS
