// The key under which a merge looks for the twin of a phone's message among the converted ones.

#pragma once

#include <cstdint>
#include <string_view>

#include "common/StringUtil.h"

namespace quendal {

// The part of the key that tells the messages of one chat apart.
inline uint64_t TwinKeyInChat(std::string_view key_id, int64_t second) {
  return key_id.empty() ? static_cast<uint64_t>(second)
                        : static_cast<uint64_t>(StringHash()(key_id));
}

// The key of the message of `chat` with that part.
inline int64_t TwinKey(int64_t chat, uint64_t in_chat) {
  constexpr uint64_t kSpread = 0x9E3779B97F4A7C15;  // Keeps the chats' keys apart.
  return static_cast<int64_t>(in_chat ^ (static_cast<uint64_t>(chat) * kSpread));
}

// Equal for the messages of one chat and key id, or of one chat and second where there is no key
// id, and seldom otherwise: a key id that many chats share, as a broadcast's does, still finds
// only the message of its own chat. Only this is kept in memory, never the texts.
inline int64_t TwinKey(int64_t chat, std::string_view key_id, int64_t second) {
  return TwinKey(chat, TwinKeyInChat(key_id, second));
}

}  // namespace quendal
