// Base64 with the standard alphabet (RFC 4648).

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quendal {

// Padded with "=", on one line.
std::string base64_encode(const unsigned char* bytes, size_t length);

// Decodes up to the first character outside the alphabet, be it padding, a line break or a mistake.
std::string base64_decode(std::string_view text);

}  // namespace quendal
