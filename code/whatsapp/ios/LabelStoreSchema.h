// The label database of WhatsApp Business on iOS, a Core Data store. A proxy stands for a labelled
// chat, and Z_1PROXIES links labels to proxies.

#pragma once

#include <span>
#include <string_view>

#include "coredata/Store.h"

namespace quendal {

inline constexpr Entity kEntityLabel{1, "WASMBLabel", "ZWASMBLABEL"};
inline constexpr Entity kEntityLabelProxy{2, "WASMBLabeledEntityProxy", "ZWASMBLABELEDENTITYPROXY"};

inline constexpr Entity kLabelStoreEntities[] = {kEntityLabel, kEntityLabelProxy};

// The statements that create the store, in order. They leave it in WAL mode.
std::span<const std::string_view> LabelStoreSchema();

}  // namespace quendal
