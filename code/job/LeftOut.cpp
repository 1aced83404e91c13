#include "job/LeftOut.h"

#include <string>
#include <vector>

#include "common/StringUtil.h"

namespace quendal {

void LeftOut::LogSummary(SourceLocation where) const {
  if (counts_.empty()) return;
  std::vector<std::string> parts;
  parts.reserve(counts_.size());
  for (const auto& [what, count] : counts_) {
    parts.push_back(Concat(what, ": ", std::to_string(count)));
  }
  LogAt(kLogWarning, {"Not carried over: %s", where}, StrUtil::Join(parts, "; "));
}

}  // namespace quendal
