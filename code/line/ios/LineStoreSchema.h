// The two Core Data stores of the iOS app: Line.sqlite with the messages, and UnifiedGroup.sqlite.

#pragma once

#include <span>
#include <string_view>

#include "coredata/Store.h"

namespace quendal::line {

// Line.sqlite numbers all its tables in byte order, and its key counters go by table name. The
// names of the join tables repeat these numbers.
constexpr Entity TableEntity(int number, std::string_view table) { return {number, table, table}; }

inline constexpr Entity kChatEntity = TableEntity(1, "ZCHAT");
inline constexpr Entity kGroupEntity = TableEntity(4, "ZGROUP");
inline constexpr Entity kMessageEntity = TableEntity(5, "ZMESSAGE");
inline constexpr Entity kUserEntity = TableEntity(12, "ZUSER");

inline constexpr Entity kMessageStoreEntities[] = {
    kChatEntity,
    TableEntity(2, "ZCHATMETADATA"),
    TableEntity(3, "ZCONTACT"),
    kGroupEntity,
    kMessageEntity,
    TableEntity(6, "ZMESSAGEMETADATA"),
    TableEntity(7, "ZMETADATA"),
    TableEntity(8, "ZMYHOMEGROUP"),
    TableEntity(9, "ZNOTIFICATION"),
    TableEntity(10, "ZSNS"),
    TableEntity(11, "ZSTICKERPACKAGE"),
    kUserEntity,
    TableEntity(13, "Z_1MEMBERS"),
    TableEntity(14, "Z_4INVITEE"),
    TableEntity(15, "Z_4MEMBERS"),
    TableEntity(16, "Z_8MEMBERS"),
    TableEntity(17, "Z_METADATA"),
    TableEntity(18, "Z_MODELCACHE"),
    TableEntity(19, "Z_PRIMARYKEY"),
};

inline constexpr Entity kUnifiedGroupEntity{1, "UnifiedGroup", "ZUNIFIEDGROUP"};
inline constexpr Entity kUnifiedGroupUserEntity{2, "UnifiedGroupUser", "ZUNIFIEDGROUPUSER"};
inline constexpr Entity kGroupStoreEntities[] = {kUnifiedGroupEntity, kUnifiedGroupUserEntity};

// The statements that create each store and leave it in WAL mode, in order.
std::span<const std::string_view> MessageStoreSchema();
std::span<const std::string_view> GroupStoreSchema();

// These call a function that only Core Data defines. Once they exist, no group or member can be
// inserted here.
std::span<const std::string_view> GroupStoreTriggers();

}  // namespace quendal::line
