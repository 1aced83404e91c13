// What every fuzz target shares: the bytes it is given, as the library takes them.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "common/Bytes.h"

namespace quendal::fuzz {

inline ByteView BytesOf(const uint8_t* data, size_t size) { return {data, size}; }

inline std::string_view TextOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace quendal::fuzz
