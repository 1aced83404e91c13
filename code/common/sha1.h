// SHA-1 (FIPS 180-1). It names the files of an iOS backup and protects nothing.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quendal {

inline constexpr size_t kSha1Size = 20;

// Writes kSha1Size bytes to `digest`.
void calc_sha1(const void* data, size_t length, unsigned char* digest);

// The digest as 40 lowercase hexadecimal digits.
std::string GetSHA1String(std::string_view text);

}  // namespace quendal
