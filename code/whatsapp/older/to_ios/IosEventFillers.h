// UpdateIOSMsgEvent for one event at a time. Each returns false, with the row untouched, for a
// message of another kind. The conversion itself looks the kind up and calls none of them.

#pragma once

#include "whatsapp/older/to_ios/IosEvents.h"

namespace quendal {

template <MMessageKind... kinds>
bool FillEventOf(Row& row, const MChatInfo& chat, const MMessageInfo& message) {
  return IsAnyOf(message.type, kinds...) && UpdateIOSMsgEvent(row, chat, message);
}

inline constexpr auto& UpdateIOSMsgEndToEndEncry = FillEventOf<MMessageKind::kEncryptionNotice>;
inline constexpr auto& UpdateIOSMsgCreateBroadcast = FillEventOf<MMessageKind::kBroadcastCreated>;
inline constexpr auto& UpdateIOSMsgCreateGroup = FillEventOf<MMessageKind::kGroupCreated>;
inline constexpr auto& UpdateIOSMsgBeGroupAdmin =
    FillEventOf<MMessageKind::kGroupAdminGranted, MMessageKind::kGroupAdminEx>;
inline constexpr auto& UpdateIOSMsgAddToBroadcast = FillEventOf<MMessageKind::kBroadcastAdd>;
inline constexpr auto& UpdateIOSMsgAddToGroup = FillEventOf<MMessageKind::kGroupAdd>;
inline constexpr auto& UpdateIOSMsgRemoveFromBroadcast =
    FillEventOf<MMessageKind::kBroadcastRemove>;
inline constexpr auto& UpdateIOSMsgRemoveFromGroup = FillEventOf<MMessageKind::kGroupRemove>;
inline constexpr auto& UpdateIOSMsgChangeGroupIcon = FillEventOf<MMessageKind::kGroupIconChanged>;
inline constexpr auto& UpdateIOSMsgExitGroup = FillEventOf<MMessageKind::kGroupLeave>;
inline constexpr auto& UpdateIOSMsgChangeGroupName =
    FillEventOf<MMessageKind::kGroupSubjectChanged>;
inline constexpr auto& UpdateIOSMsgChangePhoneNumber = FillEventOf<MMessageKind::kNumberChanged>;
inline constexpr auto& UpdateIOSMsgChangePhoneNumberInGroup =
    FillEventOf<MMessageKind::kGroupNumberChanged>;
inline constexpr auto& UpdateIOSMsgAudioCallMissed = FillEventOf<MMessageKind::kMissedVoiceCall>;
inline constexpr auto& UpdateIOSMsgVideoCallMissed = FillEventOf<MMessageKind::kMissedVideoCall>;
inline constexpr auto& UpdateIOSMsgBusinessInfo =
    FillEventOf<MMessageKind::kBusinessAction46, MMessageKind::kBusinessAction47,
                MMessageKind::kBusinessAction50>;
inline constexpr auto& UpdateIOSMsgJoinGroupUseLink = FillEventOf<MMessageKind::kGroupJoinedByLink>;
inline constexpr auto& UpdateIOSMsgChangeGroupDescribe =
    FillEventOf<MMessageKind::kGroupDescriptionChanged>;
inline constexpr auto& UpdateIOSMsgChangeGroupSetting =
    FillEventOf<MMessageKind::kGroupSetting1, MMessageKind::kGroupSetting2,
                MMessageKind::kGroupSetting3, MMessageKind::kGroupSetting4>;
inline constexpr auto& UpdateIOSMsgChatWithBusinessManage =
    FillEventOf<MMessageKind::kChatWithManagedBusiness>;
inline constexpr auto& UpdateIOSMsgBusinessManageChat =
    FillEventOf<MMessageKind::kBusinessManagesChat>;
inline constexpr auto& UpdateIOSGroupCall = FillEventOf<MMessageKind::kGroupCall>;

}  // namespace quendal
