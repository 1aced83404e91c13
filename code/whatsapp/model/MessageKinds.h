// What a message of the model is. Each reader maps its platform's numbers to these, and each writer
// maps these to its own.

#pragma once

#include <cstdint>

namespace quendal {
inline namespace WhatsappDataStorage {

enum MMessageType : uint32_t {
  kMsgText = 0,
  kMsgMedia = 1,  // Also a text of the current Android layout, with kMediaUnknown.
  kMsgEncryptionNotice = 2,
  kMsgBroadcastCreated = 3,
  kMsgBroadcastAdd = 4,
  kMsgBroadcastRemove = 5,
  kMsgGroupCreated = 6,
  kMsgGroupAdmin = 7,
  kMsgGroupIconChanged = 8,
  kMsgGroupAdd = 9,
  kMsgGroupRemove = 10,
  kMsgGroupLeave = 11,
  kMsgGroupNameChanged = 12,
  kMsgNumberChanged = 13,
  kMsgNumberChangedInGroup = 14,
  kMsgMissedVoiceCall = 15,
  kMsgMissedVideoCall = 16,
  kMsgAnType11 = 17,
  kMsgBusinessAction46 = 18,
  kMsgBusinessAction47 = 19,
  kMsgBusinessAction50 = 20,
  kMsgGroupDescriptionChanged = 21,
  kMsgJoinedByLink = 22,
  kMsgAction8 = 23,
  kMsgGroupAdminEx = 24,
  kMsgGroupSettingA = 25,
  kMsgEphemeralSetting = 26,
  kMsgDisappearingTimer = 27,
  kMsgIosEvent38 = 28,
  kMsgBusinessManagedChat = 29,
  kMsgAction18 = 30,
  kMsgGroupSettingB = 31,
  kMsgGroupSettingC = 32,
  kMsgGroupSettingD = 33,
  kMsgGroupVideoCall = 34,
  kMsgGroupVoiceCall = 35,
  kMsgJoinedByLink2 = 36,
  kMsgUnknown = 38,
};

// Which medium a kMsgMedia message carries.
enum MediaType : uint32_t {
  kMediaImage = 0,
  kMediaAudio = 1,
  kMediaVideo = 2,
  kMediaContact = 3,
  kMediaContactArray = 4,
  kMediaLocation = 5,
  kMediaLiveLocation = 6,
  kMediaDocument = 7,
  kMediaGif = 8,
  kMediaSticker = 9,
  kMediaAnType15 = 10,
  kMediaAnType23 = 11,
  kMediaType12 = 12,
  kMediaAnType42 = 13,  // View once.
  kMediaAnType43 = 14,  // View once.
  kMediaIosType23 = 15,
  kMediaCall = 16,
  kMediaEvent = 17,
  kMediaUnknown = 18,
};

// A picture, a clip, a GIF or a document may carry a caption. An iPhone keeps it in the media
// item's title, Android in the message's text.
constexpr bool CarriesCaption(MediaType type) {
  return type == kMediaImage || type == kMediaVideo || type == kMediaGif || type == kMediaDocument;
}

}  // namespace WhatsappDataStorage
}  // namespace quendal
