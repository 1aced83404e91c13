// The label database of WhatsApp Business on iOS, a Core Data store. A proxy stands for a labelled
// chat, and Z_1PROXIES links labels to proxies.

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "coredata/Store.h"

namespace quendal {

inline constexpr Entity kEntityLabel{1, "WASMBLabel", "ZWASMBLABEL"};
inline constexpr Entity kEntityLabelProxy{2, "WASMBLabeledEntityProxy", "ZWASMBLABELEDENTITYPROXY"};

inline constexpr Entity kLabelStoreEntities[] = {kEntityLabel, kEntityLabelProxy};

// The statements that create the store, in order. They leave it in WAL mode.
std::span<const std::string_view> LabelStoreSchema();

inline constexpr std::string_view kLabelProxyQuery =
    "SELECT Z_PK, ZENTITYKEY FROM ZWASMBLABELEDENTITYPROXY";

// The name of the table of links holds an entity number, which differs between versions of the app.
inline constexpr std::string_view kLabelJoinTableQuery =
    "select name from sqlite_master where type = 'table' and tbl_name like '%PROXIES%'";

// The Z_PK in a proxy's entity key, "x-coredata://<store>/WAChatSession/p12".
std::optional<int64_t> KeyInUri(std::string_view uri);

}  // namespace quendal
