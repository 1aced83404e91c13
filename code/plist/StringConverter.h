#pragma once

#include <string>
#include <string_view>

#include "common/Unicode.h"

namespace quendal {

class CStringConverter {
 public:
  // The same whatever the host's locale.
  static std::string Unicode2Utf8(std::wstring_view text) { return Utf16ToUtf8(text); }
};

}  // namespace quendal
