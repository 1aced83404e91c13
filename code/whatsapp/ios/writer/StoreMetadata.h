// The Z_METADATA of the stores that a conversion creates: the same for every store of a kind.

#pragma once

#include <string_view>

#include "common/Bytes.h"

namespace quendal {

// The label database carries the chat database's.
inline constexpr std::string_view kChatStoreUuid = "DD9E7FC2-4A97-43C1-99EF-E861791B8C4C";
inline constexpr std::string_view kCallStoreUuid = "B3F90E03-C7DE-4382-B717-4D8AD0C07FA3";

// Binary property lists.
Bytes ChatStoreMetadata();
Bytes CallStoreMetadata();

}  // namespace quendal
