#include "line/model/Omissions.h"

#include <string>
#include <vector>

#include "common/StringUtil.h"

namespace quendal::line {

void Omissions::Count(std::string_view what, uint64_t number) {
  if (number > 0) counts_[what] += number;
}

void Omissions::Warn(SourceLocation where) const {
  if (counts_.empty()) return;
  std::vector<std::string> parts;
  for (const auto& [what, count] : counts_) parts.push_back(FormatLogText("%s {%d}", what, count));
  LogWarning({"Not carried: %s", where}, StrUtil::Join(parts, ", "));
}

}  // namespace quendal::line
