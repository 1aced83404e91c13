#include "whatsapp/ios/reader/IosKinds.h"

#include <algorithm>

#include "whatsapp/model/ContactId.h"

namespace quendal::ios_reader {
namespace {

enum MessageType : int64_t {
  kTypeText = 0,
  kTypeGroupEvent = 6,
  kTypeLink = 7,
  kTypeNotice = 10,
  kTypeWaiting = 12,
  kTypeTimer = 28,
};

template <class Meaning>
struct Mapping {
  int64_t number;
  Meaning meaning;
};

template <class Meaning, size_t kSize>
Meaning Map(const Mapping<Meaning> (&table)[kSize], int64_t number, Meaning otherwise) {
  const auto* entry = std::ranges::find(table, number, &Mapping<Meaning>::number);
  return entry != std::end(table) ? entry->meaning : otherwise;
}

constexpr Mapping<MMessageType> kGroupEvents[] = {
    {1, kMsgGroupNameChanged},
    {2, kMsgGroupAdd},
    {3, kMsgGroupLeave},
    {4, kMsgGroupIconChanged},
    {7, kMsgGroupRemove},
    {8, kMsgBroadcastCreated},
    {9, kMsgNumberChangedInGroup},
    {10, kMsgGroupAdmin},
    {11, kMsgGroupAdminEx},
    {12, kMsgGroupCreated},
    {15, kMsgJoinedByLink},
    {16, kMsgJoinedByLink2},
    {17, kMsgGroupDescriptionChanged},
    {18, kMsgGroupSettingA},
    {19, kMsgGroupSettingD},
    {20, kMsgGroupSettingC},
    {21, kMsgGroupSettingB},
    {26, kMsgEphemeralSetting},
    {50, kMsgGroupAdd},
};

// Groups and broadcast lists share these two.
constexpr int64_t kEventAdd = 2;
constexpr int64_t kEventRemove = 7;

constexpr Mapping<MMessageType> kNotices[] = {
    {1, kMsgMissedVoiceCall},      {2, kMsgEncryptionNotice},  {3, kMsgAction18},
    {4, kMsgMissedVideoCall},      {5, kMsgNumberChanged},     {6, kMsgNumberChanged},
    {25, kMsgBusinessAction47},    {26, kMsgBusinessAction46}, {30, kMsgBusinessAction50},
    {32, kMsgBusinessManagedChat}, {38, kMsgIosEvent38},       {40, kMsgGroupVoiceCall},
    {41, kMsgGroupVideoCall},
};

constexpr int64_t kEventTimer = 33;

constexpr Mapping<MediaType> kMediaTypes[] = {
    {1, kMediaImage},    {2, kMediaVideo},      {3, kMediaAudio},     {4, kMediaContact},
    {5, kMediaLocation}, {8, kMediaDocument},   {11, kMediaGif},      {14, kMediaAnType15},
    {15, kMediaSticker}, {23, kMediaIosType23}, {26, kMediaAnType23}, {59, kMediaCall},
    {63, kMediaEvent},
};

constexpr int64_t kOriginLiveLocation = 1;

enum AndroidStatus : int64_t {
  kStatusNone = 0,
  kStatusSending = 1,
  kStatusOnServer = 4,
  kStatusDelivered = 5,
  kStatusSystem = 6,
  kStatusRead = 13,
};

constexpr int64_t kIosStatusUnset = 0;

constexpr Mapping<AndroidStatus> kStatuses[] = {
    {1, kStatusOnServer},  {3, kStatusSending}, {5, kStatusRead},
    {6, kStatusDelivered}, {8, kStatusRead},
};

MMessageType KindOfGroupEvent(int64_t event, std::string_view chat_jid) {
  if (event == kEventAdd && IsBroadcastJid(chat_jid)) return kMsgBroadcastAdd;
  if (event == kEventRemove && !IsGroupJid(chat_jid)) return kMsgBroadcastRemove;
  return Map(kGroupEvents, event, kMsgUnknown);
}

MMessageType KindOfNotice(int64_t event, std::string_view) {
  return Map(kNotices, event, kMsgUnknown);
}

MMessageType KindOfTimer(int64_t event, std::string_view) {
  return event == kEventTimer ? kMsgDisappearingTimer : kMsgUnknown;
}

using KindOfEvent = MMessageType (*)(int64_t event, std::string_view chat_jid);

// The types whose kind the group event decides. Elsewhere the column means nothing to the kind.
constexpr Mapping<KindOfEvent> kEventTypes[] = {
    {kTypeGroupEvent, KindOfGroupEvent},
    {kTypeNotice, KindOfNotice},
    {kTypeTimer, KindOfTimer},
};

}  // namespace

MMessageType _GetAnMessageType(int64_t type, int64_t group_event, std::string_view chat_jid) {
  if (const KindOfEvent kind_of = Map(kEventTypes, type, KindOfEvent{})) {
    return kind_of(group_event, chat_jid);
  }
  switch (type) {
    case kTypeText:
    case kTypeLink:
      return kMsgText;
    case kTypeWaiting:
      return kMsgAnType11;
    default:
      return kMsgMedia;
  }
}

bool IsKindedByGroupEvent(int64_t type) { return Map(kEventTypes, type, KindOfEvent{}) != nullptr; }

bool IsCallMessage(int64_t type, int64_t group_event) {
  if (type != kTypeNotice) return Map(kMediaTypes, type, kMediaUnknown) == kMediaCall;
  const MMessageType notice = Map(kNotices, group_event, kMsgUnknown);
  return notice == kMsgMissedVoiceCall || notice == kMsgMissedVideoCall;
}

MediaType _GetAnMediaType(int64_t type, const WhatsappMedia& media) {
  const MediaType medium = Map(kMediaTypes, type, kMediaUnknown);
  if (medium == kMediaContact && media.movie_duration > 1) return kMediaContactArray;
  if (medium == kMediaLocation && media.media_origin == kOriginLiveLocation) {
    return kMediaLiveLocation;
  }
  return medium;
}

int64_t _GetMessageStatus(int64_t group_event, int64_t status, int64_t type, bool from_me) {
  if (status == kIosStatusUnset) {
    if (type == kTypeGroupEvent || type == kTypeNotice) return kStatusSystem;
    return group_event == 0 ? kStatusOnServer : kStatusNone;
  }
  const AndroidStatus mapped = Map(kStatuses, status, kStatusNone);
  return mapped == kStatusRead && !from_me ? kStatusNone : mapped;
}

}  // namespace quendal::ios_reader
