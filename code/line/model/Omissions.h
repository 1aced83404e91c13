#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "common/Log.h"

namespace quendal::line {

// What a job passes over on purpose. The old phone may be wiped next, so the log must tell.
class Omissions {
 public:
  // `what` is a literal in the plural, such as "files of videos".
  void Count(std::string_view what, uint64_t number = 1);

  // One warning with all the numbers; none when nothing was counted.
  void Warn(SourceLocation where = SourceLocation::current()) const;

 private:
  std::map<std::string_view, uint64_t> counts_;
};

}  // namespace quendal::line
