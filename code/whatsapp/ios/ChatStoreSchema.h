// The chat database of the iOS app, a Core Data store. Both editions have the same one.

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "coredata/Store.h"

namespace quendal {

inline constexpr Entity kEntityBlackListItem{1, "WABlackListItem", "ZWABLACKLISTITEM"};
inline constexpr Entity kEntityChatProperties{2, "WAChatProperties", "ZWACHATPROPERTIES"};
inline constexpr Entity kEntityChatPushConfig{3, "WAChatPushConfig", "ZWACHATPUSHCONFIG"};
inline constexpr Entity kEntityChatSession{4, "WAChatSession", "ZWACHATSESSION"};
inline constexpr Entity kEntityGroupInfo{5, "WAGroupInfo", "ZWAGROUPINFO"};
inline constexpr Entity kEntityGroupMember{6, "WAGroupMember", "ZWAGROUPMEMBER"};
inline constexpr Entity kEntityGroupMembersChange{7, "WAGroupMembersChange",
                                                  "ZWAGROUPMEMBERSCHANGE"};
inline constexpr Entity kEntityMediaItem{8, "WAMediaItem", "ZWAMEDIAITEM"};
inline constexpr Entity kEntityMessage{9, "WAMessage", "ZWAMESSAGE"};
inline constexpr Entity kEntityMessageDataItem{10, "WAMessageDataItem", "ZWAMESSAGEDATAITEM"};
inline constexpr Entity kEntityMessageInfo{11, "WAMessageInfo", "ZWAMESSAGEINFO"};
inline constexpr Entity kEntityProfilePictureItem{12, "WAProfilePictureItem",
                                                  "ZWAPROFILEPICTUREITEM"};
inline constexpr Entity kEntityProfilePushName{13, "WAProfilePushName", "ZWAPROFILEPUSHNAME"};
inline constexpr Entity kEntityVCardMention{14, "WAVCardMention", "ZWAVCARDMENTION"};
inline constexpr Entity kEntityPaymentTransaction{15, "WAZ1PaymentTransaction",
                                                  "ZWAZ1PAYMENTTRANSACTION"};

inline constexpr Entity kChatStoreEntities[] = {
    kEntityBlackListItem,      kEntityChatProperties, kEntityChatPushConfig,
    kEntityChatSession,        kEntityGroupInfo,      kEntityGroupMember,
    kEntityGroupMembersChange, kEntityMediaItem,      kEntityMessage,
    kEntityMessageDataItem,    kEntityMessageInfo,    kEntityProfilePictureItem,
    kEntityProfilePushName,    kEntityVCardMention,   kEntityPaymentTransaction,
};

// The statements that create the store, in order. They leave it in WAL mode and its
// connection without synchronous writes.
std::span<const std::string_view> ChatStoreSchema();

// The store that the label database names when it refers to a chat.
inline constexpr std::string_view kLabeledChatStoreUuid = "21D23562-5902-4821-AC54-96D783836D9A";

// The label database's ZENTITYKEY for the chat with that Z_PK.
inline std::string ChatEntityKey(int64_t chat_key) {
  return ObjectUri(kLabeledChatStoreUuid, kEntityChatSession.name, chat_key);
}

}  // namespace quendal
