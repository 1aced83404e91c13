// The kinds of message and media in the older model. They are not those of the intermediate model:
// the numbers agree only up to 25 for messages and 11 for media.

#pragma once

#include <concepts>
#include <cstdint>

namespace quendal {

enum class MMessageKind : uint32_t {
  kText = 0,
  kMedia = 1,
  kEncryptionNotice = 2,
  kBroadcastCreated = 3,
  kBroadcastAdd = 4,
  kBroadcastRemove = 5,
  kGroupCreated = 6,
  kGroupAdminGranted = 7,
  kGroupIconChanged = 8,
  kGroupAdd = 9,
  kGroupRemove = 10,
  kGroupLeave = 11,
  kGroupSubjectChanged = 12,
  kNumberChanged = 13,
  kGroupNumberChanged = 14,
  kMissedVoiceCall = 15,
  kMissedVideoCall = 16,
  kAnType11 = 17,
  kBusinessAction46 = 18,
  kBusinessAction47 = 19,
  kBusinessAction50 = 20,
  kGroupDescriptionChanged = 21,
  kGroupJoinedByLink = 22,
  kAction8 = 23,  // Dropped by the readers.
  kGroupAdminEx = 24,
  kGroupSetting1 = 25,
  kGroupSetting2 = 26,
  kGroupSetting3 = 27,
  kGroupSetting4 = 28,
  kDisappearingSetting = 29,
  kBusinessManagesChat = 30,
  kChatWithManagedBusiness = 31,
  kAction18 = 32,
  kGroupCall = 33,
  kUnprocessed = 34,  // Dropped by the readers.
};

enum class MMediaKind : uint32_t {
  kImage = 0,
  kAudio = 1,
  kVideo = 2,
  kContactCard = 3,
  kContactCards = 4,
  kLocation = 5,
  kLiveLocation = 6,
  kDocument = 7,
  kAnimatedImage = 8,
  kSticker = 9,
  kAnType15 = 10,
  kProduct = 11,
  kViewOnceImage = 12,
  kViewOnceVideo = 13,
  kNone = 14,
};

enum class MCallLogType : int32_t { kVoice = 0, kVideo = 1 };

// Whether `kind` is any of the others.
template <class Kind>
constexpr bool IsAnyOf(Kind kind, std::same_as<Kind> auto... others) {
  return ((kind == others) || ...);
}

// The kind of a message of Android's media type `type`. In a text or system row `media_size` holds
// the system action.
MMessageKind GetAnMessageType(int64_t type, int64_t media_size, bool in_broadcast);

MMediaKind GetAnMessageMediaType(int64_t type);

// Whether media of this kind come with a file's path, key and download path.
constexpr bool HasMediaFile(MMediaKind kind) {
  using enum MMediaKind;
  return IsAnyOf(kind, kImage, kAudio, kVideo, kDocument, kAnimatedImage, kSticker, kProduct);
}

}  // namespace quendal
