#pragma once

#include <span>
#include <string_view>

namespace quendal::line {

// The statements that create the Android app's database, in order.
std::span<const std::string_view> NaverLineSchema();

}  // namespace quendal::line
