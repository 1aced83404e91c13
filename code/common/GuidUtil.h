#pragma once

#include <string>

namespace quendal {

// A new random GUID: lowercase hexadecimal digits in groups of 8, 4, 4, 4 and 12.
std::string NewGuid();

}  // namespace quendal
