// What a conversion towards Android counts in the model's `left_out_`.

#pragma once

#include <string_view>

namespace quendal::left_out {

inline constexpr std::string_view kUnplaced = "messages without a place in a chat";
inline constexpr std::string_view kOtherChats = "messages of status, community or unknown chats";
inline constexpr std::string_view kHiddenChats = "messages of hidden chats";
inline constexpr std::string_view kNoKeyId = "messages without a key id";
inline constexpr std::string_view kDuplicates = "duplicate messages";
inline constexpr std::string_view kNotices = "notices without a counterpart";
inline constexpr std::string_view kEmptyMedia = "media of size 0";

// Of these the message itself arrives.
inline constexpr std::string_view kUnknownMedia = "media of an unknown type";
inline constexpr std::string_view kMissingFiles = "media files not found in the backup";
inline constexpr std::string_view kQuotes = "quotes of messages that are not in their chat";

}  // namespace quendal::left_out
